// Weapons: firing a plane's selected weapon set, and every weapon's flight.
#pragma once
#include "core/records.h"

// Fires the selected weapon set of the plane.
void Movement_CWeaponFire(MainSystem* pMainSystemST, CPlane* pCPlane);
// One frame of every weapon, then the release of the finished ones.
void Movement_CWeapon(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
