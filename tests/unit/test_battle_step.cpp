// The battle step: the random draws of one step in their order and number, the frame's seed,
// re-arming of the pylons, posture history and vapour, and commands that act only once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "battle/battle_step.h"
#include "records/mission_records.h"
#include "flight_world.h"
#include "sys.h"

namespace {

using flightworld::Advanced;
using flightworld::World;

void Step(World& w) {
    keyflag k{};
    MovementMain_Battle(nullptr, w.p, w.a, nullptr, nullptr, &k, 60);
}

// Every plane whose first seeker is locked draws once (twice when the lock is on a ground
// object), whoever flies it: human-flown planes draw too, although only computer pilots fire
// from these draws. The planes here are all human-flown, so that no pilot draws on its own.
TEST(BattleStep, ThePlanesDrawOncePerLockAndOnceMoreForAGroundLock) {
    struct P {
        int seekerKind, lockState;
    };
    const struct {
        const char* what;
        std::vector<P> planes;
        int draws;
    } cases[] = {
        {"no planes", {}, 0},
        {"nobody locked", {{Target_None, LockState_None}, {Target_Plane, LockState_Locking}}, 0},
        {"locked on a plane", {{Target_Plane, LockState_Locked}}, 1},
        {"locked on a ground object", {{Target_OnObject, LockState_Locked}}, 2},
        {"a ground object held but not locked yet", {{Target_OnObject, LockState_Locking}}, 0},
        {"three planes", {{Target_Plane, LockState_Locked}, {Target_None, LockState_None},
                          {Target_OnObject, LockState_Locked}}, 3},
    };
    for (const auto& c : cases) {
        World w([](int, int) { return 0.0f; });
        // A target plane and a ground target 1000 ahead of every shooter; a locked seeker's
        // marker on them, so that the lock holds through this frame's lock-on step.
        OnObjectEachState ground{};
        float x = 40000;
        for (const P& pl : c.planes) {
            CPlane* shooter = w.Plane(ID_Player, 2, {x += 5000, 3000, 80000}, {0, 0, 1}, 6.0f);
            CPlane* target = w.Plane(ID_Player, 2, {x, 3000, 81000}, {0, 0, 1}, 6.0f);
            Plane_MissileSeekerST& s = shooter->MissileSeeker[0];
            s.SeekerKind = pl.seekerKind;
            s.LockState = pl.lockState;
            if (pl.seekerKind == Target_Plane) s.pLockCPlane = target;
            if (pl.seekerKind == Target_OnObject) {
                ground.Pos = dx::Vec4{x, 2990, 81003, 1};
                s.pLockOnObject = &ground;
            }
            // A lock still in progress has its marker far from the target.
            s.LockMarker = pl.lockState == LockState_Locked ? dx::Vec3{x, 3000, 81003} : dx::Vec3{x, 3000, 80000};
        }
        w.p->BattleFrame = 1;
        Random_Seed(4242);
        Movement_CPlane(nullptr, w.p, w.a);
        EXPECT_EQ(Random_State(), Advanced(4242, c.draws)) << c.what;
    }
}

// After the movers the step draws once for a new cloud.
TEST(BattleStep, AStepWithNothingInItDrawsOnceForTheClouds) {
    World w;
    // Seed 4242's first draw is not a multiple of 20: no cloud is made.
    Random_Seed(4242);
    ASSERT_NE(Random_Next() % 20, 0);
    Random_Seed(4242);
    w.p->BattleFrame = 1;
    Step(w);
    EXPECT_EQ(Random_State(), Advanced(4242, 1));
}

TEST(BattleStep, TheFramesSeedIsTheClockModuloAThousand) {
    World w;
    nullsys::SetTime(1234567);
    Step(w);
    EXPECT_EQ(w.p->NetWork_TirvaneST.LockstepFrame, 567u);
}

TEST(BattleStep, PylonPositionsOfAWeaponKind) {
    const struct {
        int simultaneously;
        std::vector<int> positions;
    } cases[] = {
        {0, {}}, {1, {0}}, {2, {1, 2}}, {3, {0, 1, 2}}, {4, {1, 2, 3, 4}}, {6, {1, 2, 3, 4, 5, 6}},
        {7, {0, 1, 2, 3, 4, 5, 6}}, {8, {1, 2, 3, 4, 5, 6}}, {-1, {}},
    };
    for (const auto& c : cases) {
        int out[7];
        const int n = WeaponPylonPositions(c.simultaneously, out);
        EXPECT_EQ(std::vector<int>(out, out + n), c.positions) << c.simultaneously;
    }
}

// Which pylons of set `set` hold a weapon.
std::vector<int> Hung(const CPlane* c, int set) {
    std::vector<int> v;
    for (int pos = 0; pos < WEAPON_POS_COUNT; ++pos)
        if (c->WeaponSlot[set][pos]) v.push_back(pos);
    return v;
}

TEST(BattleStep, ReArmingHangsWeaponsWhileStockLastsAndTheReloadTimeHasPassed) {
    World w;
    // Set 0: a weapon kind hung on two pylons, stock 3; set 1: bombs, no stock.
    CPlane* c = w.Plane(ID_Player, 2, {80000, 3000, 80000}, {0, 0, 1}, 6.0f, 2, 3, 0);
    c->pWeaponKind[0]->Simultaneously = 2;

    // The first step runs with BattleFrame 0: nothing is below 0 yet.
    w.p->BattleFrame = 0;
    Step(w);
    EXPECT_TRUE(Hung(c, 0).empty());

    w.p->BattleFrame = 1;
    Step(w);
    EXPECT_EQ(Hung(c, 0), (std::vector<int>{1, 2}));
    EXPECT_EQ(c->Weapon1_Stock, 1);
    EXPECT_TRUE(Hung(c, 1).empty()) << "no stock in set 1";

    // Both fired at frame 100: their pylons empty, re-armed after frame 580.
    for (int pos : {1, 2}) {
        Release_CWeapon(w.p, c->WeaponSlot[0][pos]);
        c->ReloadFrame[0][pos] = 100 + 480;
    }
    ASSERT_TRUE(Hung(c, 0).empty());
    w.p->BattleFrame = 580;
    Step(w);
    EXPECT_TRUE(Hung(c, 0).empty());
    w.p->BattleFrame = 581;
    Step(w);
    EXPECT_EQ(Hung(c, 0), (std::vector<int>{1})) << "one weapon left in stock: the first pylon";
    EXPECT_EQ(c->Weapon1_Stock, 0);
    w.p->BattleFrame = 2000;
    Step(w);
    EXPECT_EQ(Hung(c, 0), (std::vector<int>{1}));
}

TEST(BattleStep, PostureHistoryAgesOneFrameAndVapourFades) {
    World w;
    CPlane* c = w.Player(2, {80000, 3000, 80000}, {0, 0, 1}, 6.0f);
    for (int k = 0; k < POSTURE_HISTORY_COUNT; ++k) {
        c->PostureHistory[k].m[3][0] = static_cast<float>(k);
        c->PlaneCloudAlpha[k] = 0.5f + 0.01f * static_cast<float>(k);
    }
    c->AileronRight = 0.1f;
    c->AileronLeft = -0.1f;
    w.p->BattleFrame = 1;
    Step(w);
    for (int k = 1; k < POSTURE_HISTORY_COUNT; ++k) {
        EXPECT_EQ(c->PostureHistory[k].m[3][0], static_cast<float>(k - 1)) << k;
        EXPECT_FLOAT_EQ(c->PlaneCloudAlpha[k], 0.5f + 0.01f * static_cast<float>(k - 1) - 0.07f) << k;
    }
    EXPECT_EQ(std::memcmp(&c->PostureHistory[0], &c->WorldMatrix, sizeof(dx::Matrix)), 0);
    // The servos moved the ailerons one step toward 0 before the vapour was taken.
    const float s = 0.8f * ((std::fabs(c->AileronRight) * 5.0f + std::fabs(c->AileronLeft) * 5.0f) * 0.5f +
                            std::fabs(c->Elevator) / 50.0f);
    EXPECT_FLOAT_EQ(c->PlaneCloudAlpha[0], std::min(s, 1.0f) - 0.2f);
    // Hard manoeuvring saturates at 1.
    c->Elevator = 100.0f;
    Step(w);
    EXPECT_FLOAT_EQ(c->PlaneCloudAlpha[0], 0.8f);
}

// The game-over camera steps the battle without reading new input: a fire, target or weapon-set
// command of the last read frame must not act again in those steps.
TEST(BattleStep, TheCommandsOfTheInputRecordActOnce) {
    World w;
    CPlane* me = w.Player(2, {80000, 3000, 80000}, {0, 0, 1}, 6.0f);
    w.p->KeyFlagOperateAllST.WeaponSetCommand = 1;
    w.p->KeyFlagOperateAllST.FireCommand = 1;
    w.p->KeyFlagOperateAllST.PitchInput = 100.0f;
    w.p->BattleFrame = 1;
    Step(w);
    EXPECT_EQ(me->WeaponSetNo, 1);
    Step(w);
    Step(w);
    EXPECT_EQ(me->WeaponSetNo, 1) << "toggled once";
    EXPECT_EQ(w.p->KeyFlagOperateAllST.FireCommand, 0);
    EXPECT_EQ(w.p->KeyFlagOperateAllST.PitchInput, 100.0f) << "the controls stay as they were";
}

}  // namespace
