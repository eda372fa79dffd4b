// The game's random generator: state := state × 214013 + 2531011 (mod 2^32),
// value := (state >> 16) & 0x7FFF. Shared by the simulation and the drawing; network play
// re-seeds it before every shared stage so that all peers draw the same numbers.
#pragma once
#include <cstdint>

constexpr int RAND_MAX_GAME = 0x7FFF;

void Random_Seed(uint32_t seed);
int Random_Next();          // 0..32767
uint32_t Random_State();    // for the state hash
