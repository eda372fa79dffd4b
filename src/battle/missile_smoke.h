// Missile smoke trails: one trail per missile in flight, each a chain of puffs.
#pragma once
#include "core/records.h"

// Frees every puff of every trail; the trails stay, without puffs.
void Release_CMsslSmoke_All(MainSystem* pMainSystemST);
// Frees every trail with its puffs; the list head becomes none.
void Release_CMsslSmokeParent_All(MainSystem* pMainSystemST);
// One step of every trail.
void Movement_CMsslSmoke_All(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
