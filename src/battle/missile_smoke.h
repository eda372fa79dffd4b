// Missile smoke trails: one trail per missile in flight, each a chain of puffs.
#pragma once
#include "core/records.h"
#include "dx.h"

// One puff of a trail: where it was dropped, fading from 1 to 0.
struct CMsslSmoke {
    CMsslSmoke* pOlder = nullptr;  // the next older puff; none at the oldest
    dx::Vec3 Pos;
    float Alpha = 1.0f;
};
// The head of a trail: follows its missile while it flies (Pos, Alpha 1); pOlder is the
// newest puff.
struct CMsslSmokeParent : CMsslSmoke {
    CMsslSmokeParent* pNext = nullptr;
    CMsslSmokeParent* pPrev = nullptr;
    int RandomValue = 0;
};

// A new trail for the missile (stored in it), at its position, with its first puff.
void Initialize_CMsslSmokeParent(MainSystem* pMainSystemST, CWeapon* pWeapon);
// A new newest puff at the head's position.
void Initialize_CMsslSmoke(MainSystem* pMainSystemST, CMsslSmokeParent* pCMsslSmokeParent);

// Frees every puff of every trail; the trails stay, without puffs.
void Release_CMsslSmoke_All(MainSystem* pMainSystemST);
// Frees every trail with its puffs; the list head becomes none.
void Release_CMsslSmokeParent_All(MainSystem* pMainSystemST);
// One step of every trail.
void Movement_CMsslSmoke_All(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
