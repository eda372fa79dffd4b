// Computer pilots: aiming by clock and off-nose angle, levelling the wings, the throttle
// bands, the terrain look-ahead, the behaviour changes between searching and attacking, the
// break-away draws in their order, destruction, and whole flights on a fixture mission whose
// routes and plane list include the faulty cases (no route, an empty route, an escort with
// nobody to escort).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "battle/lock_on.h"
#include "battle/pilots.h"
#include "combat_world.h"
#include "core/mission_files.h"

namespace {

using combat::Count;
using combat::Dist;
using combat::Front;
using combat::Pos;
using combat::World;

// A level plane at (80000, 3000, 80000) facing +z.
struct Aiming {
    World w;
    CPlane* c;
    int up = 0, down = 0, left = 0, right = 0;
    Aiming() { c = w.Cpu(7, {80000, 3000, 80000}, {0, 0, 1}, 1); }
    void Aim(dx::Vec3 offset, int flag = 1) {
        up = down = left = right = 0;
        cpuact_case100_Class(w.a, c, &up, &down, &left, &right, Pos(c) + offset, flag);
    }
};

dx::Vec3 Bearing(float degreesRight, float degreesUp, float distance) {
    const float r = degreesRight * 0.017453292f, u = degreesUp * 0.017453292f;
    return dx::Vec3{std::sin(r) * std::cos(u), std::sin(u), std::cos(r) * std::cos(u)} * distance;
}

TEST(PilotAim, FlagsFromTheClockAndOffNoseAngles) {
    const struct {
        const char* what;
        int aimMode;
        dx::Vec3 offset;
        int up, down, left, right;
        int aimModeAfter;
    } cases[] = {
        {"dead ahead, coarse: no flag, now fine", AimMode_Coarse, {0, 0, 1000}, 0, 0, 0, 0, AimMode_Fine},
        {"a mode of 0 counts as coarse", 0, {0, 0, 1000}, 0, 0, 0, 0, AimMode_Fine},
        {"15 right, level: roll right hard, push gently", AimMode_Coarse, Bearing(15, 0, 1000), 10, 0, 0, 100, AimMode_Coarse},
        {"8 right and 1 up: roll right gently (c > 20, a < 10)", AimMode_Coarse, Bearing(8, 1, 1000), 0, 10, 0, 10, AimMode_Fine},
        {"8 left and 1 up: the mirror", AimMode_Coarse, Bearing(-8, 1, 1000), 0, 10, 10, 0, AimMode_Fine},
        {"40 up: pull hard", AimMode_Coarse, Bearing(0, 40, 1000), 0, 100, 0, 0, AimMode_Fine},
        {"fine mode, 20 up: pull gently, wings level", AimMode_Fine, Bearing(0, 20, 1000), 0, 10, 0, 0, AimMode_Fine},
        {"fine mode, 40 down: push hard, back to coarse", AimMode_Fine, Bearing(0, -40, 1000), 100, 0, 0, 0, AimMode_Coarse},
        {"behind, to the left: roll left", AimMode_Fine, {-500, 0, -1000}, 0, 0, 100, 0, AimMode_Coarse},
        {"behind, above: pull", AimMode_Coarse, {0, 300, -1000}, 0, 100, 0, 0, AimMode_Coarse},
        // Straight below: the clock angle is 180, so it rolls rather than pushes.
        {"behind, straight below: roll", AimMode_Coarse, {0, -300, -1000}, 0, 0, 0, 100, AimMode_Coarse},
        {"behind, dead astern: pull", AimMode_Coarse, {0, 0, -1000}, 0, 100, 0, 0, AimMode_Coarse},
    };
    for (const auto& k : cases) {
        Aiming t;
        t.c->AimMode = k.aimMode;
        t.Aim(k.offset);
        EXPECT_EQ(t.up, k.up) << k.what;
        EXPECT_EQ(t.down, k.down) << k.what;
        EXPECT_EQ(t.left, k.left) << k.what;
        EXPECT_EQ(t.right, k.right) << k.what;
        EXPECT_EQ(t.c->AimMode, k.aimModeAfter) << k.what;
    }
}

TEST(PilotAim, FineModeSteersByRudder) {
    // The clock angle of a point a little right of the nose and a little above it.
    const struct {
        dx::Vec3 offset;
        float rudder;
    } clock[] = {
        {{0, 10, 1000}, 0.0f},                 // c = 0
        {{0.5f, 10, 1000}, 0.008333334f},      // c ≈ 2.9
        {{-0.5f, 10, 1000}, -0.008333334f},
        {{3, 10, 1000}, 0.016666668f},         // c ≈ 16.7
        {{-3, 10, 1000}, -0.016666668f},
    };
    for (const auto& k : clock) {
        Aiming t;
        t.c->AimMode = AimMode_Fine;
        t.Aim(k.offset);
        EXPECT_FLOAT_EQ(t.c->Rudder, k.rudder) << k.offset.x;
    }
    Aiming t;
    t.c->AimMode = AimMode_Fine;
    t.c->Rudder = 0.145f;
    t.Aim({3, 10, 1000});
    EXPECT_FLOAT_EQ(t.c->Rudder, 0.15f);
}

TEST(PilotAim, ThrottleByDistanceAndFlag) {
    const struct {
        const char* what;
        float distance;  // ahead, or behind when negative
        int flag;
        float speed, throttleBefore, throttleAfter;
    } cases[] = {
        {"dog-fight, far: up", 1300, 1, 6, 50, 56.666667f},
        {"dog-fight, middle: toward 50", 800, 1, 6, 90, 83.333333f},
        {"dog-fight, close: down", 300, 1, 6, 50, 43.333333f},
        {"ground attack, 3000 is middle", 3000, 10, 6, 20, 26.666667f},
        {"ground attack, 4600: up", 4600, 10, 6, 99, 100},
        {"ground attack, 1500: down", 1500, 10, 6, 3, 0},
        {"close but slow: only toward 50", 300, 1, 4, 20, 26.666667f},
        {"behind, whatever the flag: down", -3000, 10, 6, 50, 43.333333f},
        {"behind and slow: toward 50", -3000, 1, 4, 80, 73.333333f},
    };
    for (const auto& k : cases) {
        Aiming t;
        t.c->Speed = k.speed;
        t.c->Throttle = k.throttleBefore;
        t.Aim({0, 0, k.distance}, k.flag);
        EXPECT_NEAR(t.c->Throttle, k.throttleAfter, 1e-4f) << k.what;
    }
}

TEST(PilotAim, LevellingTheWings) {
    const struct {
        float rollDegrees;
        int left, right;
    } cases[] = {
        {0, 0, 0},      {5, 0, 10},     {-5, 10, 0},   {30, 0, 100},
        {-30, 100, 0},  {0.03f, 0, 0},  {170, 0, 100}, {-170, 100, 0},
    };
    for (const auto& k : cases) {
        World w;
        CPlane* c = w.Cpu(7, {80000, 3000, 80000}, {0, 0, 1}, 1);
        c->Identity();
        c->RotateZ(k.rollDegrees);  // positive raises the right wing
        c->WorkMatrix = dx::MatrixMultiply(c->WorkMatrix, c->WorldMatrix);
        c->SetTransform(nullptr);
        int up = 0, down = 0, left = 0, right = 0;
        cpuact_case001_Class(w.a, c, &up, &down, &left, &right);
        EXPECT_EQ(left, k.left) << k.rollDegrees;
        EXPECT_EQ(right, k.right) << k.rollDegrees;
        EXPECT_EQ(up + down, 0) << k.rollDegrees;
    }
}

// Heights: flat at 0, with a ridge of height h across z from 90000 to 92000.
auto Ridge(float h) {
    return [h](int, int j) { return j >= 180 && j <= 184 ? h : 0.0f; };
}

TEST(PilotTerrain, TheLookAheadPullsUpOnlyBeforeGroundItWouldMeet) {
    const struct {
        const char* what;
        dx::Vec3 pos, front;
        float ridge;
        int took, down;
    } cases[] = {
        {"open sky", {80000, 3000, 80000}, {0, 0, 1}, 0, 0, 0},
        // Speed 6: the probe lies 1380 ahead.
        {"a ridge beyond the probe", {80000, 500, 87000}, {0, 0, 1}, 600, 0, 0},
        {"the probe inside the ridge: climb", {80000, 500, 89800}, {0, 0, 1}, 600, 1, 100},
        {"the probe just above the ridge top: climb", {80000, 650, 89800}, {0, 0, 1}, 600, 1, 100},
        {"the probe well above the ridge", {80000, 900, 89800}, {0, 0, 1}, 600, 0, 0},
        // No ground beyond the terrain: no look-ahead there, rather than a wall everywhere.
        {"the probe beyond the terrain's edge", {159500, 50, 80000}, {1, 0, 0}, 0, 0, 0},
    };
    for (const auto& k : cases) {
        World w(Ridge(k.ridge));
        CPlane* c = w.Cpu(7, k.pos, k.front, 1);
        int up = 0, down = 0, left = 0, right = 0;
        EXPECT_EQ(cpuact_case200_Class(w.p, w.a, c, &up, &down, &left, &right), k.took) << k.what;
        EXPECT_EQ(down, k.down) << k.what;
    }
}

TEST(PilotTerrain, APilotFliesOverARidgeInsteadOfIntoIt) {
    World w(Ridge(1500));
    CPlane* c = w.Cpu(7, {80000, 1000, 84000}, {0, 0, 1}, 1, MovePattern_Point);
    float lowest = 1e9f;
    for (int i = 0; i < 4000 && Pos(c).z < 93000; ++i) {
        w.Step();
        const dx::Vec3 p = Pos(c);
        if (p.z > 90000 && p.z < 92000) lowest = std::fmin(lowest, p.y);
    }
    EXPECT_GT(Pos(c).z, 92000.0f) << "it never crossed";
    EXPECT_GT(lowest, 1500.0f);
}

TEST(PilotBehaviour, SearchingAndAttackingAlternate) {
    const struct {
        const char* what;
        int pattern;
        bool enemyInReach;  // a hostile plane within the selection radius
        bool parent;
        int after;
    } cases[] = {
        {"attack without a target searches", MovePattern_Attack, false, false, MovePattern_Search},
        {"close attack without a target searches", MovePattern_AttackClose, false, false, MovePattern_Search},
        {"a search that locks attacks", MovePattern_Search, true, false, MovePattern_AttackClose},
        {"a search that finds nothing searches on", MovePattern_Search, false, false, MovePattern_Search},
        {"an escort's attack without a target searches", MovePattern_ConsortAttack, false, true, MovePattern_ConsortSearch},
        {"an escort's search that locks attacks", MovePattern_ConsortSearch, true, true, MovePattern_ConsortAttack},
        {"an escort with nobody to escort searches on", MovePattern_ConsortSearch, false, false, MovePattern_ConsortSearch},
        {"route flying never changes", MovePattern_Point, true, false, MovePattern_Point},
        {"chasing never changes", MovePattern_PointAndChase, true, false, MovePattern_PointAndChase},
    };
    for (const auto& k : cases) {
        World w;
        CPlane* lead = w.Cpu(1, {80000, 3000, 60000}, {0, 0, 1}, 1);
        CPlane* c = w.Cpu(7, {80000, 3000, 80000}, {0, 0, 1}, 1, k.pattern);
        if (k.parent) c->pCPlane_Parent = lead;
        w.Cpu(9, {80000, 3000, k.enemyInReach ? 85000.0f : 95000.0f}, {0, 0, 1}, 0);
        Random_Seed(1);
        w.Step();
        EXPECT_EQ(c->MovePattern, k.after) << k.what;
    }
}

TEST(PilotBehaviour, ASearcherWithNothingToLockFliesAtTheFirstPlane) {
    World w;
    // A friend far behind, flying away.
    CPlane* first = w.Cpu(1, {80000, 3000, 60000}, {0, 0, -1}, 1);
    CPlane* c = w.Cpu(7, {80000, 3000, 80000}, {0, 0, 1}, 1, MovePattern_Search);
    for (int i = 0; i < 900; ++i) w.Step();
    EXPECT_EQ(c->MovePattern, MovePattern_Search);
    EXPECT_GT(dx::Vec3Dot(Front(c), dx::Vec3Normalize(Pos(first) - Pos(c))), 0.9f);
}

// The break-away is drawn only when the target is within 1600, one in 900, and its point in
// x, y, z order.
TEST(PilotBehaviour, TheBreakAwayPointIsDrawnInOrder) {
    uint32_t seed = 0;
    while (combat::ValueAfterSeed(seed) % 900 != 0) ++seed;
    World w;
    CPlane* t = w.Cpu(1, {80000, 3000, 81000}, {0, 0, 1}, 0);
    CPlane* c = w.Cpu(7, {80000, 3000, 80000}, {0, 0, 1}, 1, MovePattern_Attack);
    c->MissileSeeker[0].SeekerKind = Target_Plane;
    c->MissileSeeker[0].pLockCPlane = t;
    Random_Seed(seed);
    c->Identity();
    EXPECT_EQ(c->MoveCPU(nullptr, w.p, w.a), 0);
    ASSERT_EQ(c->DetourState, DetourState_Active);
    const float x = static_cast<float>(combat::ValueAfterSeed(seed, 1) % 2000 - 100);
    const float y = static_cast<float>(combat::ValueAfterSeed(seed, 2) % 2000 - 100);
    const float z = static_cast<float>(combat::ValueAfterSeed(seed, 3) % 2000 - 100);
    EXPECT_EQ(c->DetourPoint.x, 80000 + x);
    EXPECT_EQ(c->DetourPoint.y, 3000 + y);
    EXPECT_EQ(c->DetourPoint.z, 81000 - 800 + z);
    EXPECT_EQ(Random_State(), flightworld::Advanced(seed, 4));

    // Far off, nothing is drawn.
    World far;
    CPlane* t2 = far.Cpu(1, {80000, 3000, 82000}, {0, 0, 1}, 0);
    CPlane* c2 = far.Cpu(7, {80000, 3000, 80000}, {0, 0, 1}, 1, MovePattern_Attack);
    c2->MissileSeeker[0].SeekerKind = Target_Plane;
    c2->MissileSeeker[0].pLockCPlane = t2;
    Random_Seed(seed);
    c2->Identity();
    c2->MoveCPU(nullptr, far.p, far.a);
    EXPECT_EQ(Random_State(), seed);
    EXPECT_EQ(c2->DetourState, 0);
}

TEST(PilotDestroyed, ADestroyedPlaneIsRemovedUntilTheMissionHasEnded) {
    const struct {
        const char* what;
        int phase;
        bool viewed, last;
        bool removed;
    } cases[] = {
        {"during the mission", 100, false, false, true},
        {"viewed: the view moves to the next plane", 100, true, false, true},
        {"viewed and last: the view goes to the player", 100, true, true, true},
        {"after the mission has ended it flies on", 30000, true, false, false},
    };
    for (const auto& k : cases) {
        World w;
        CPlane* me = w.Player(2, {80000, 3000, 70000}, {0, 0, 1}, 6);
        CPlane* lead = w.Cpu(1, {80000, 3000, 60000}, {0, 0, 1}, 1);
        CPlane* c = w.Cpu(7, {80000, 3000, 80000}, {0, 0, 1}, 1, MovePattern_ConsortSearch);
        CPlane* after = k.last ? nullptr : w.Cpu(8, {80000, 3000, 90000}, {0, 0, 1}, 1);
        c->pCPlane_Parent = lead;
        c->NW_Score = 1234;
        c->Damage = 100;
        if (k.viewed) w.p->pViewPlane = c;
        w.a->PhaseNo = k.phase;
        c->Identity();
        EXPECT_EQ(c->MoveCPU(nullptr, w.p, w.a), k.removed ? 1 : 0) << k.what;
        EXPECT_EQ(Count(w.p->pPlaneList), (k.last ? 3 : 4) - (k.removed ? 1 : 0)) << k.what;
        EXPECT_EQ(lead->NW_Score, k.removed ? 1234u : 0u) << k.what;
        if (k.viewed && k.removed) { EXPECT_EQ(w.p->pViewPlane, k.last ? me : after) << k.what; }
        if (!k.removed) { EXPECT_EQ(w.p->pViewPlane, c) << k.what; }
    }
}

TEST(PilotDestroyed, TheLastPlaneOfAMissionWithoutAPlayerHandsTheViewOn) {
    World w;
    CPlane* first = w.Cpu(1, {80000, 3000, 60000}, {0, 0, 1}, 1);
    CPlane* c = w.Cpu(7, {80000, 3000, 80000}, {0, 0, 1}, 1);
    w.p->pViewPlane = c;
    c->Damage = 150;
    c->Identity();
    ASSERT_EQ(c->MoveCPU(nullptr, w.p, w.a), 1);
    EXPECT_EQ(w.p->pViewPlane, first);
    first->Damage = 150;
    first->Identity();
    ASSERT_EQ(first->MoveCPU(nullptr, w.p, w.a), 1);
    EXPECT_EQ(w.p->pViewPlane, nullptr);
    EXPECT_EQ(w.p->pPlaneList, nullptr);
}

// The fixture mission: three way-points on route 0 (a square's corners 4000 apart at 3000),
// no second route file, and planes that fly route 0, route 5 (none), route 1 (empty), an
// escort without a plane to escort, an escort attack without a target, an attack on a plane
// that does not exist, and a chaser.
struct PilotMission : ::testing::Test {
    World w;
    char saved[PATH_MAX] = {};
    void SetUp() override {
        ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
        ASSERT_EQ(chdir(TIRVANE_FIXTURES "/combat"), 0);
        w.Player(2, {40000, 3000, 40000}, {0, 0, 1}, 6);
        LoadFile_Pattern_Main(w.a, 71);
        LoadFile_PlaneList(w.p, w.a, 71);
    }
    void TearDown() override {
        if (chdir(saved) != 0) ADD_FAILURE() << "cannot return to " << saved;
    }
    CPlane* ById(int id) {
        for (CPlane* c = w.p->pPlaneList; c; c = c->pNext)
            if (c->ID == id) return c;
        return nullptr;
    }
};

TEST_F(PilotMission, APlaneOnARouteReachesItsWayPointsInOrderAndGoesRound) {
    ASSERT_EQ(Count(w.a->PatternList[0].pNext), 3);
    CPlane* c = ById(11);
    ASSERT_NE(c, nullptr);
    std::vector<MovePattern_PosSpeed*> route;
    for (MovePattern_PosSpeed* p = w.a->PatternList[0].pNext; p; p = p->pNext) route.push_back(p);
    ASSERT_EQ(c->pMovePattern_Now, route[0]);
    std::vector<int> reached;
    std::vector<int> frames;
    MovePattern_PosSpeed* now = c->pMovePattern_Now;
    for (int f = 1; f <= 12000 && reached.size() < 4; ++f) {
        w.Step();
        if (c->pMovePattern_Now != now) {
            // Taken the next one: the previous was within 300.
            const int i = static_cast<int>(std::find(route.begin(), route.end(), now) - route.begin());
            reached.push_back(i);
            frames.push_back(f);
            now = c->pMovePattern_Now;
        }
    }
    const std::vector<int> want = {0, 1, 2, 0};
    EXPECT_EQ(reached, want);
    // 4000 apart at about 3 a frame, with the turns: well under 2000 frames a leg.
    ASSERT_EQ(frames.size(), 4u);
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_LT(frames[i] - frames[i - 1], 2000) << i;
}

TEST_F(PilotMission, PlanesWithoutARouteOrAnEscortFlyOn) {
    const int ids[] = {12, 13, 14, 15, 16, 17};
    std::vector<dx::Vec3> start;
    for (int id : ids) {
        CPlane* c = ById(id);
        ASSERT_NE(c, nullptr) << id;
        start.push_back(Pos(c));
    }
    EXPECT_EQ(ById(12)->pMovePattern_Now, nullptr);  // route 5 does not exist
    EXPECT_EQ(ById(13)->pMovePattern_Now, nullptr);  // route 1 is empty
    EXPECT_EQ(ById(14)->pCPlane_Parent, nullptr);
    for (int f = 0; f < 600; ++f) w.Step();
    for (size_t i = 0; i < start.size(); ++i) {
        CPlane* c = ById(ids[i]);
        ASSERT_NE(c, nullptr) << ids[i];
        EXPECT_GT(Dist(Pos(c), start[i]), 1000.0f) << ids[i] << " flies on";
        EXPECT_GT(Pos(c).y, 0.0f) << ids[i];
    }
    // The attack on a plane that does not exist turned into a search.
    EXPECT_NE(ById(16)->MovePattern, MovePattern_Attack);
}

}  // namespace
