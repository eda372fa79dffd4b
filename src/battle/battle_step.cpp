/*
 * Advances the battle by one frame, planes first, so that the movers after them work with the
 * planes' new positions. The planes take two passes over one list: the first re-arms and flies
 * each plane and then records its posture, the second aims and fires once all of them have moved.
 * Posture history and vapour strength stay in the plane for later readers such as the chase
 * camera. The random draws come from one shared sequence, so adding, dropping or reordering a draw
 * changes all that follow.
 */
#include "battle/battle_step.h"

#include <cmath>

#include "battle/effects.h"
#include "battle/ground_objects.h"
#include "battle/lock_on.h"
#include "battle/missile_smoke.h"
#include "core/objects.h"
#include "battle/pilots.h"
#include "battle/weapons.h"
#include "core/random.h"
#include "sys.h"

namespace {

// Vapour strength of the newest posture: from aileron and elevator deflection, at most 1,
// less 0.2 (negative strengths draw nothing).
float VapourStrength(const CPlane* c) {
    // The two ailerons are averaged and the elevator is added. Ailerons of 0.1 each and an
    // elevator of 10 give 0.8 × (0.5 + 0.2) = 0.56, so 0.36 is returned; the range is −0.2 to 0.8.
    float s = 0.8f * ((std::fabs(c->AileronRight) * 5.0f + std::fabs(c->AileronLeft) * 5.0f) * 0.5f +
                      std::fabs(c->Elevator) / 50.0f);
    if (s > 1.0f) s = 1.0f;
    return s - 0.2f;
}

void Rearm(MainSystem* p, CPlane* c) {
    for (int set = 0; set < WEAPON_SET_COUNT; ++set) {
        const STWeaponKindDiffSt* kind = c->pWeaponKind[set];
        if (!kind) continue;
        int positions[WEAPON_POS_COUNT];
        const int n = WeaponPylonPositions(kind->Simultaneously, positions);
        int* stock = set == 0 ? &c->Weapon1_Stock : &c->Weapon2_Stock;
        for (int i = 0; i < n; ++i) {
            const int pos = positions[i];
            // An empty pylon is filled only in a frame after its ReloadFrame. Stock drops only
            // when the weapon was created, so a failed creation costs nothing and is tried again
            // next step.
            if (*stock > 0 && !c->WeaponSlot[set][pos] &&
                static_cast<int64_t>(c->ReloadFrame[set][pos]) < static_cast<int64_t>(p->BattleFrame)) {
                if (CWeapon_Initialize_Plane(p, c, set, pos)) *stock -= 1;
            }
        }
    }
}

void KeepPosture(CPlane* c) {
    // Runs from the oldest entry down so that each one is copied before it is overwritten. A
    // vapour strength of 0.8 loses 0.07 a step and turns negative after 12 steps.
    for (int k = POSTURE_HISTORY_COUNT - 2; k >= 0; --k) {
        c->PostureHistory[k + 1] = c->PostureHistory[k];
        c->PlaneCloudAlpha[k + 1] = c->PlaneCloudAlpha[k] - 0.07f;
    }
    c->PostureHistory[0] = c->WorldMatrix;
    c->PlaneCloudAlpha[0] = VapourStrength(c);
}

}  // namespace

void Movement_CPlane_Rearm(MainSystem* p, CPlane* c) { Rearm(p, c); }
void Movement_CPlane_KeepPosture(CPlane* c) { KeepPosture(c); }

int WeaponPylonPositions(int Simultaneously, int out[7]) {
    if (Simultaneously <= 0) return 0;
    const bool even = Simultaneously % 2 == 0;
    const int first = even ? 1 : 0;
    int n = Simultaneously;
    // An even count starts at position 1, so 8 is cut to the six positions 1 to 6, while 7 fills 0
    // to 6.
    if (first + n > WEAPON_POS_COUNT) n = WEAPON_POS_COUNT - first;  // only seven positions
    for (int i = 0; i < n; ++i) out[i] = first + i;
    return n;
}

void Movement_CPlane(gfx::Device* d, MainSystem* p, nowarea* a) {
    for (CPlane* c = p->pPlaneList; c;) {
        CPlane* next = c->pNext;  // MoveCPU may release c
        Rearm(p, c);
        if (c->ID == ID_Player) {
            c->KeyFlagOperateVecMove(d, p, a, &p->KeyFlagOperateAllST);
        } else {
            c->Identity();
            // A nonzero result ends this plane's step at once: c may be gone, so neither its
            // matrices nor its history may be touched.
            if (c->MoveCPU(d, p, a) != 0) {
                c = next;
                continue;
            }
            c->WorkMatrix = dx::MatrixMultiply(c->WorkMatrix, c->WorldMatrix);
            c->SetTransform(d);
        }
        KeepPosture(c);
        c = next;
    }
    // The commands of the input record act once: the record is rebuilt only in the battle
    // state, and steps without new input (the game-over camera) must not fire again.
    p->KeyFlagOperateAllST.TargetCommand = 0;
    p->KeyFlagOperateAllST.WeaponSetCommand = 0;
    p->KeyFlagOperateAllST.FireCommand = 0;

    for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
        Movement_LockOnTarget(d, p, a, c);
        if (c->MissileSeeker[0].LockState == LockState_Locked) {
            // The draw is made before the plane's ID is looked at, so the sequence does not depend
            // on who flies it.
            const int draw = Random_Next() % 300;
            if (draw == 0 && c->ID != ID_Player) Movement_CWeaponFire(p, c);
        }
        // A lock on a ground object gets a second, likelier draw of 1 in 70 on top of the 1 in 300
        // above. The lock is read again because the first shot may have come in between.
        if (c->MissileSeeker[0].SeekerKind == Target_OnObject &&
            c->MissileSeeker[0].LockState == LockState_Locked) {
            const int draw = Random_Next() % 70;
            if (draw == 0 && c->ID != ID_Player) Movement_CWeaponFire(p, c);
        }
    }
}

void MovementMain_Battle(gfx::Device* d, MainSystem* p, nowarea* a, OnObject* pOnObjectST,
                         twodimpicRHW*, keyflag*, int) {
    Movement_CPlane(d, p, a);
    movement_OnObject(p, a, pOnObjectST);
    Movement_CMsslSmoke_All(d, p, a);
    movement_explosion(a);
    movement_Blast(a);
    movement_MachineGunBullet(p, a);
    p->NetWork_TirvaneST.LockstepFrame = sys::timeGetTime() % 1000u;
    Movement_CWeapon(d, p, a);
    movement_Cloud(p, a);
    // Drawn after the clouds have moved, so a new cloud keeps its opacity of 0 until the next
    // step. A successful draw adds nothing when the cloud limit is reached or no plane is viewed.
    const int draw = Random_Next() % 20;
    if (draw == 0) CloudSettings(p, a);
}
