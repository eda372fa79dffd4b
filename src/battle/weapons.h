// Weapons: firing a plane's selected weapon set, and every weapon's flight (the CWeapon
// methods declared with the weapon in core/objects.h).
//
// A weapon hangs on its pylon (WeaponState 0) and follows its plane; fired, it flies (1): a
// missile speeds up and, when guided, rolls its target overhead and pulls toward it; a bomb
// falls with its nose drooping. A missile within 15 of its target hits it; a bomb reaching the
// ground damages every ground object within its blast radius; whatever reaches the ground or
// outlives its flight time ends (30000) and is released in the same step.
#pragma once
#include <cstdint>

#include "records/records.h"
#include "dx.h"

// Frames after a launch until the empty pylon may be re-armed, and the hit distance.
constexpr int WeaponReloadFrames = 480;
constexpr float WeaponHitDistance = 15.0f;

// Fires the selected weapon set of the plane: one weapon at each locked target (the last
// locked seeker's target from the first pylon), or one unguided weapon without a lock.
void Movement_CWeaponFire(MainSystem* pMainSystemST, CPlane* pCPlane);
// One frame of every weapon, then the release of the finished ones.
void Movement_CWeapon(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);

// Guidance: the roll in degrees that brings pos + vec straight above the weapon's canopy;
// writes the pitch step of this frame (CurveAngle / 60) to *pangle_all. 0 when the point is
// where the weapon is.
double Weaponact_case002_ClassVer(nowarea* pareast, CWeapon* pCWeapon, float* pangle_all,
                                  dx::Vec3 pos, dx::Vec3 vec);

// Position of pylon PositionNo ((set + 1) × 10 + position + 1) in the plane's own axes, for a
// weapon of the given kind.
dx::Vec3 WeaponPylonPosition(const STPlaneKindDiffSt* pPlaneKind, const STWeaponKindDiffSt* pWeaponKind,
                             int PositionNo);

// Adds to a plane's network score; a null plane (a launcher already released, a ground site)
// is ignored.
void NW_Battle_CPlaneScorePlus(CPlane* pCPlane, uint32_t ScorePlus);
