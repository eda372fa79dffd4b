// A hash of the simulation state (planes, weapons, ground objects, phase, generator), printed
// per frame by the headless runner to check determinism. Never sent on the wire.
#pragma once
#include <cstdint>

#include "records/records.h"

// 0 while no battle runs.
uint64_t Simulation_StateHash(const MainSystem* pMainSystemST, const nowarea* pareast);
