// Force feedback: one constant force on the pad, growing with sudden changes of the viewed
// plane's speed and with the square of its elevator; zero outside the battle.
#pragma once
#include <cstdint>

#include "dx.h"

// Applies a magnitude and a direction to the constant force and keeps it running. The
// direction becomes two integers by truncation; a zero direction keeps the direction the force
// was created with, (10, 0).
void Set_JoysticFFMagValue_Direction(uint32_t magnitude, dx::Vec2 direction);

struct MainSystem;
struct nowarea;
// This frame's force from the viewed plane (the battle frame, while the pad answers).
void Movement_ForceFeedback(MainSystem* pMainSystemST, nowarea* pareast);
