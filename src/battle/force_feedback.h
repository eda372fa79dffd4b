// Force feedback of the constant-force effect.
#pragma once
#include <cstdint>

#include "dx.h"

void Set_JoysticFFMagValue_Direction(uint32_t magnitude, dx::Vec2 direction);

struct MainSystem;
struct nowarea;
// This frame's force from the viewed plane.
void Movement_ForceFeedback(MainSystem* pMainSystemST, nowarea* pareast);
