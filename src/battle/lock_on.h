// Target selection and lock-on of the planes' seekers.
#pragma once
#include "core/records.h"

// Fills the seekers in use with the next targets.
void Movement_WeaponTarget_Plane_Main(MainSystem* pMainSystemST, nowarea* pareast, CPlane* pCPlane);
// Advances the lock of every seeker in use (once per plane per frame).
void Movement_LockOnTarget(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                           CPlane* pCPlane);
