// Ground objects: bearings and elevations, the turning of ships, gun bases and barrels, the
// aiming window and the cadence of launchers and guns, gun bases' targets, chains riding on
// their parents, and destruction in the middle of the walk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>

#include "battle/debris.h"
#include "battle/effects.h"
#include "battle/ground_objects.h"
#include "combat_world.h"
#include "core/mission_files.h"

namespace {

using combat::Count;

struct World : combat::World {
    OnObject kinds[ONOBJECT_KIND_COUNT] = {};
    World() {
        for (int i = 0; i < ONOBJECT_KIND_COUNT; ++i) kinds[i].MoveKind = i;
        Enemies(0, 1);
    }
    ~World() { Release_Fragment_Fire_Smoke_All(p); }
    // A child placed on `parent` at `offset`, as the mission files place it.
    OnObjectEachState* Child(OnObjectEachState* parent, int kind, dx::Vec3 offset) {
        OnObjectEachState* c = Ground(kind, dx::Vec3{parent->Pos.x, parent->Pos.y, parent->Pos.z} + offset);
        c->ParentOffset = offset;
        c->pOnObjectParent = parent;
        parent->pOnObjectChild = c;
        return c;
    }
    void Move() { movement_OnObject(p, a, kinds); }
    void MoveFrames(int n) {
        for (int i = 0; i < n; ++i) {
            p->BattleFrame += 1;
            Move();
        }
    }
    CPlane* Target(dx::Vec3 pos) { return Player(2, pos, {0, 0, 1}, 6); }
};

dx::Vec3 PosOf(const OnObjectEachState* o) { return {o->Pos.x, o->Pos.y, o->Pos.z}; }
dx::Vec3 Xyz4(const dx::Vec4& v) { return {v.x, v.y, v.z}; }

TEST(GroundObjects, BearingAndElevation) {
    const struct {
        dx::Vec3 to;
        float bearing, elevation;
    } cases[] = {
        {{100, 0, 0}, 90, 0},       {{0, 0, 100}, 360, 0},     {{-100, 0, 0}, 270, 0},
        {{0, 0, -100}, 180, 0},     {{100, 100, 0}, 90, 45},   {{0, -50, 100}, 360, 0},  // below: 0
        {{0, 100, 0}, 90, 90},  // overhead: no horizontal offset reads as +x     {{100, 0, 100}, 45, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(OnObject_Bearing({0, 0, 0}, c.to), c.bearing, 1e-3) << c.to.x << "," << c.to.z;
        EXPECT_NEAR(OnObject_Elevation({0, 0, 0}, c.to), c.elevation, 1e-3) << c.to.y;
        const float b = OnObject_Bearing({0, 0, 0}, c.to);
        EXPECT_GT(b, 0.0f);
        EXPECT_LE(b, 360.0f);
    }
}

// A base on target has no dead band: it swings half a degree either way, frame by frame.
TEST(GroundObjects, AGunBaseOnTargetAlternatesHalfADegree) {
    World w;
    OnObjectEachState* base = w.Ground(1, {80000, 0, 80000});
    CPlane* t = w.Target({80100, 500, 80000});  // bearing 90
    base->pCPlane_Target = t;
    base->LocalAngle[0] = base->WorldAngle[0] = 90;
    const float want[] = {90.5f, 90.0f, 90.5f, 90.0f};
    for (float yaw : want) {
        w.Move();
        EXPECT_FLOAT_EQ(base->WorldAngle[0], yaw);
    }
    // Off target it turns the short way round, through north.
    base->LocalAngle[0] = base->WorldAngle[0] = 300;
    w.Move();
    EXPECT_FLOAT_EQ(base->WorldAngle[0], 300.5f);
    base->LocalAngle[0] = base->WorldAngle[0] = 0.25f;
    t->WorldMatrix.m[3][0] = 79900;  // bearing 270
    w.Move();
    EXPECT_FLOAT_EQ(base->WorldAngle[0], 359.75f);  // reduced into [0, 360)
}

// The aiming window of a launcher: within 15 degrees in both angles (plain differences of the
// stored angles) and 5000 units. While aimed the target's pilot is warned every frame.
TEST(GroundObjects, ALauncherFiresOnlyWhenAimedAndNear) {
    const struct {
        const char* what;
        float yaw, pitch;  // the launcher's angles
        dx::Vec3 offset;   // the target from the launcher
        bool aimed;
    } cases[] = {
        {"on target", 90, 0, {1000, 0, 0}, true},
        {"14 degrees off in yaw", 76, 0, {1000, 0, 0}, true},
        {"16 degrees off in yaw", 74, 0, {1000, 0, 0}, false},
        {"14 degrees low", 90, 31, {1000, 1000, 0}, true},
        {"16 degrees low", 90, 29, {1000, 1000, 0}, false},
        {"bearing 359 against yaw 1 (no wrap-around)", 1, 0, {-17.45f, 0, 1000}, false},
        {"beyond 5000", 90, 0, {5001, 0, 0}, false},
        {"at 5000", 90, 0, {4999.9f, 0, 0}, true},
    };
    for (const auto& c : cases) {
        World w;
        OnObjectEachState* gun = w.Ground(2, {80000, 0, 80000});
        CPlane* t = w.Target(dx::Vec3{80000, 0, 80000} + c.offset);
        gun->pCPlane_Target = t;
        gun->LocalAngle[0] = gun->WorldAngle[0] = c.yaw;
        gun->LocalAngle[1] = gun->WorldAngle[1] = c.pitch;
        w.p->BattleFrame = 1000;
        t->LockedWarning = 0;
        int launches = 0;
        // Long enough for a launch draw to come up; the window is judged on the angles before
        // the step, and the barrel creeps by a third of a degree a frame, so put it back.
        for (int i = 0; i < 400; ++i) {
            gun->LocalAngle[1] = gun->WorldAngle[1] = c.pitch;
            gun->LocalAngle[0] = gun->WorldAngle[0] = c.yaw;
            const uint32_t next = gun->NextFireFrame;
            w.p->BattleFrame += 1;
            w.Move();
            if (gun->NextFireFrame != next) ++launches;
            if (c.aimed) {
                ASSERT_EQ(t->LockedWarning, 1) << c.what;
            }
            t->LockedWarning = 0;
        }
        EXPECT_EQ(launches > 0, c.aimed) << c.what;
        EXPECT_EQ(Count(w.p->pWeaponList), launches) << c.what;
    }
}

// A launcher fires at most once in 361 frames: kind 4, at its target, from 10 above it.
TEST(GroundObjects, LaunchesAreAtLeast361FramesApart) {
    World w;
    OnObjectEachState* gun = w.Ground(2, {80000, 0, 80000});
    CPlane* t = w.Target({80000, 0, 83000});  // due north, level
    gun->pCPlane_Target = t;
    gun->LocalAngle[0] = gun->WorldAngle[0] = 359.5f;
    w.p->BattleFrame = 10;
    std::vector<uint32_t> launchFrames;
    for (int i = 0; i < 3000; ++i) {
        gun->LocalAngle[1] = gun->WorldAngle[1] = 0;
        const uint32_t next = gun->NextFireFrame;
        w.p->BattleFrame += 1;
        w.Move();
        if (gun->NextFireFrame != next) {
            EXPECT_EQ(gun->NextFireFrame, w.p->BattleFrame + 360);
            launchFrames.push_back(w.p->BattleFrame);
        }
    }
    ASSERT_GE(launchFrames.size(), 3u);
    for (size_t i = 1; i < launchFrames.size(); ++i) EXPECT_GE(launchFrames[i] - launchFrames[i - 1], 361u);
    ASSERT_EQ(Count(w.p->pWeaponList), static_cast<int>(launchFrames.size()));
    const CWeapon* m = w.p->pWeaponList;
    const STWeaponKindDiffSt* kind4 = STWeaponKindDiffSt_Find(w.p, 4);
    EXPECT_EQ(m->pKind, kind4);
    EXPECT_EQ(m->pCPlane_Target, t);
    EXPECT_EQ(m->WeaponState, WeaponState_Fly);
    EXPECT_FLOAT_EQ(m->WorldMatrix.m[3][1], 10.0f);
    EXPECT_FLOAT_EQ(m->WorldMatrix.m[3][0], 80000.0f);
    EXPECT_GT(m->WorldMatrix.m[2][2], 0.99f);  // pointing at the target (north)
}

// A machine gun fires bullets along its barrel every 30 frames or more, within 1000 units.
TEST(GroundObjects, AMachineGunFiresBulletsWithinAThousandUnits) {
    for (float range : {900.0f, 1100.0f}) {
        World w;
        OnObjectEachState* gun = w.Ground(3, {80000, 0, 80000});
        CPlane* t = w.Target({80000 + range, 0, 80000});
        gun->pCPlane_Target = t;
        gun->LocalAngle[0] = gun->WorldAngle[0] = 90;
        w.p->BattleFrame = 10;
        int last = -1000, shots = 0;
        for (int i = 0; i < 600; ++i) {
            gun->LocalAngle[1] = gun->WorldAngle[1] = 0;
            w.p->BattleFrame += 1;
            const int before = Count(w.a->pMachineGunBulletList);
            w.Move();
            if (Count(w.a->pMachineGunBulletList) > before) {
                ++shots;
                EXPECT_GE(static_cast<int>(w.p->BattleFrame) - last, 31);
                last = static_cast<int>(w.p->BattleFrame);
            }
        }
        if (range > 1000) {
            EXPECT_EQ(shots, 0);
            EXPECT_EQ(t->LockedWarning, 0);  // guns do not warn
            continue;
        }
        EXPECT_GE(shots, 5);
        const MachineGunBulletState* b = w.a->pMachineGunBulletList;
        ASSERT_NE(b, nullptr);
        EXPECT_NEAR(b->Vec.x, 1030.0f, 0.1f);  // the barrel a third of a degree up
        EXPECT_NEAR(b->Vec.z, 0.0f, 0.01f);
        EXPECT_EQ(b->Belong, 1);
        EXPECT_EQ(Xyz4(b->Pos), PosOf(gun));
    }
}

// A gun base with something on it finds the first hostile plane within 5000, now and then,
// hands it up, and drops it beyond 5000.
TEST(GroundObjects, AGunBaseFindsADropsTargetsForItsGun) {
    World w;
    OnObjectEachState* base = w.Ground(1, {80000, 0, 80000});
    OnObjectEachState* gun = w.Child(base, 3, {0, 5, 0});
    CPlane* friendly = w.Cpu(5, {80000, 500, 80500}, {0, 0, 1}, 1);
    CPlane* far = w.Cpu(6, {80000, 500, 86000}, {0, 0, 1}, 0);
    CPlane* t = w.Target({81000, 500, 80000});
    int frames = 0;
    while (!base->pCPlane_Target && frames < 5000) {
        w.MoveFrames(1);
        ++frames;
    }
    EXPECT_EQ(base->pCPlane_Target, t);
    EXPECT_EQ(gun->pCPlane_Target, t);
    (void)friendly;
    (void)far;
    t->WorldMatrix.m[3][0] = 86000;  // out of range
    w.MoveFrames(1);
    EXPECT_EQ(base->pCPlane_Target, nullptr);
    EXPECT_EQ(gun->pCPlane_Target, nullptr);
}

// A child rides on its parent: its position is the parent's plus the offset turned with the
// parent, its angles its own plus the parent's.
TEST(GroundObjects, AChildRidesOnItsTurningParent) {
    World w;
    OnObjectEachState* ship = w.Ground(0, {1000, 0, 2000});
    OnObjectEachState* base = w.Child(ship, 1, {0, 5.2f, 25});
    OnObjectEachState* gun = w.Child(base, 3, {0, 3.6f, 0});
    gun->LocalAngle[1] = 10;
    ship->LocalAngle[0] = ship->WorldAngle[0] = 90.0f - 1.0f / 12.0f;
    w.Move();
    EXPECT_FLOAT_EQ(ship->WorldAngle[0], 90.0f);
    EXPECT_NEAR(base->Pos.x, 1025.0f, 1e-3);
    EXPECT_NEAR(base->Pos.y, 5.2f, 1e-4);
    EXPECT_NEAR(base->Pos.z, 2000.0f, 1e-3);
    EXPECT_FLOAT_EQ(base->WorldAngle[0], 90.0f);
    EXPECT_NEAR(gun->Pos.x, 1025.0f, 1e-3);
    EXPECT_NEAR(gun->Pos.y, 8.8f, 1e-4);
    EXPECT_FLOAT_EQ(gun->WorldAngle[0], 90.0f);
    EXPECT_FLOAT_EQ(gun->WorldAngle[1], 10.0f);
}

// A ship turns 5 degrees a second: at speed s it sails a circle of circumference 72·s and is
// back where it started after 72 seconds; at speed 0 it turns on the spot.
TEST(GroundObjects, AShipSailsInACircle) {
    for (float speed : {0.0f, 10.0f}) {
        World w;
        OnObjectEachState* ship = w.Ground(0, {100, 0, 100});
        ship->MoveSpeed = speed;
        double farthest = 0;
        for (int i = 0; i < 4320; ++i) {
            w.MoveFrames(1);
            farthest = std::fmax(farthest, dx::Vec3Length(PosOf(ship) - dx::Vec3{100, 0, 100}));
        }
        EXPECT_NEAR(farthest, 72.0 * speed / M_PI, 0.05) << speed;
        EXPECT_NEAR(ship->Pos.x, 100.0f, 0.1f) << speed;
        EXPECT_NEAR(ship->Pos.z, 100.0f, 0.1f) << speed;
    }
}

// A destroyed parent goes with its chain: five explosions, the kill tallied
// for all three, and the walk goes on with the object after the chain.
TEST(GroundObjects, ADestroyedShipTakesItsChainAndTheWalkGoesOn) {
    World w;
    OnObjectEachState* ship = w.Ground(0, {1000, 0, 2000});
    OnObjectEachState* base = w.Child(ship, 1, {0, 5, 25});
    w.Child(base, 3, {0, 3, 0});
    OnObjectEachState* other = w.Ground(0, {9000, 0, 9000});
    ship->Damage = 100;
    w.Move();
    ASSERT_EQ(w.a->pOnObjectList, other);
    EXPECT_EQ(other->pPrev, nullptr);
    EXPECT_FLOAT_EQ(other->WorldAngle[0], 1.0f / 12.0f);  // stepped in the same walk
    EXPECT_EQ(Count(w.a->pExplosionList), 5);
    int tallied = 0;
    for (const ObjectScore* s = w.a->pScoreList; s; s = s->pNext) tallied += s->ScoreCount;
    EXPECT_EQ(tallied, 3);
    for (const ST_explosion* e = w.a->pExplosionList; e; e = e->pNext) {
        EXPECT_GE(e->Pos.x, 1000 - 0.2f);
        EXPECT_LT(e->Pos.x, 1020.2f);
        EXPECT_LT(e->Pos.y, 5.2f);
    }
    // The last object destroyed empties the list.
    other->Damage = 120;
    w.Move();
    EXPECT_EQ(w.a->pOnObjectList, nullptr);
}

// A destroyed child leaves its parent standing, with nothing on top of it any more.
TEST(GroundObjects, ADestroyedChildLeavesItsParent) {
    World w;
    OnObjectEachState* ship = w.Ground(0, {1000, 0, 2000});
    OnObjectEachState* base = w.Child(ship, 1, {0, 5, 25});
    OnObjectEachState* gun = w.Child(base, 3, {0, 3, 0});
    OnObjectEachState* other = w.Ground(0, {9000, 0, 9000});
    gun->Damage = 100;
    w.Move();
    EXPECT_EQ(Count(w.a->pOnObjectList), 3);
    EXPECT_EQ(base->pOnObjectChild, nullptr);
    EXPECT_EQ(base->pNext, other);
    EXPECT_FLOAT_EQ(other->WorldAngle[0], 1.0f / 12.0f);
    w.Move();  // the base with nothing on it chooses no targets
    EXPECT_EQ(Count(w.a->pOnObjectList), 3);
    EXPECT_EQ(ship->pOnObjectChild, base);
}

// Without the kind tables an object has no behaviour of its own; it still rides its parent.
TEST(GroundObjects, WithoutKindsObjectsOnlyFollow) {
    World w;
    OnObjectEachState* ship = w.Ground(0, {1000, 0, 2000});
    OnObjectEachState* base = w.Child(ship, 1, {0, 5, 25});
    ship->LocalAngle[0] = 90;
    const uint32_t state = Random_State();
    movement_OnObject(w.p, w.a, nullptr);
    EXPECT_EQ(Random_State(), state);
    EXPECT_FLOAT_EQ(ship->WorldAngle[0], 90.0f);
    EXPECT_NEAR(base->Pos.x, 1025.0f, 1e-3);
}

// The two ships of the first mission, as the generated data tree places them, open fire on a
// hostile plane that stays near them: bullets from the first ship's gun, a missile from the
// second ship's launcher.
TEST(GroundObjects, TheFirstMissionsShipsFireOnAPlaneNearThem) {
    char saved[PATH_MAX];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
    World w;
    OnObjectSettings(w.a, w.kinds, 1, 60);
    ASSERT_EQ(chdir(saved), 0);
    ASSERT_EQ(Count(w.a->pOnObjectList), 6);
    OnObjectEachState* gunShip = w.a->pOnObjectList;
    OnObjectEachState* launcherShip = gunShip->pNext->pNext->pNext;
    ASSERT_EQ(launcherShip->OnObjectKind, 0);
    ASSERT_EQ(launcherShip->pOnObjectChild->pOnObjectChild->OnObjectKind, 2);

    CPlane* t = w.Target(PosOf(gunShip) + dx::Vec3{600, 150, 0});
    w.MoveFrames(3000);
    EXPECT_GT(Count(w.a->pMachineGunBulletList), 0);
    EXPECT_EQ(Count(w.p->pWeaponList), 0);

    Release_MachineGunBullet_All(w.a);
    const dx::Vec3 at = PosOf(launcherShip) + dx::Vec3{-2500, 800, 0};
    t->WorldMatrix.m[3][0] = at.x;
    t->WorldMatrix.m[3][1] = at.y;
    t->WorldMatrix.m[3][2] = at.z;
    w.MoveFrames(3000);
    ASSERT_GT(Count(w.p->pWeaponList), 0);
    EXPECT_EQ(w.p->pWeaponList->pCPlane_Target, t);
}

}  // namespace
