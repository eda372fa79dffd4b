// The arcade flight model shared by every aircraft: human planes through
// CPlane::KeyFlagOperateVecMove, computer pilots through CPlane::VecMove (both declared with
// the plane in core/objects.h). Frame-based at 60 frames a second; a plane's position
// advances by half its Velocity each frame.
#pragma once
#include "core/objects.h"

// Main gear in the plane's own axes (x right, y up, z front).
constexpr dx::Vec3 GearNose{0.0f, -5.9f, 23.3f};
constexpr dx::Vec3 GearRight{5.1f, -5.9f, 0.0f};
constexpr dx::Vec3 GearLeft{-5.1f, -5.9f, 0.0f};

// AreaWarningLevel while the plane is inside the play area.
constexpr int AreaWarningLevel_None = 27777;

// Aileron servos: one step of AileronLeft (AileronRight) toward 0.2 × command / 1000.
void LeftAileronctl_Class(nowarea* pareast, CPlane* pCPlane, float airplaneaileronleft);
void RightAileronctl_Class(nowarea* pareast, CPlane* pCPlane, float airplaneaileronright);
