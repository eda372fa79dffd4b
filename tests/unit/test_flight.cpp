// The flight model: the springs of the controls, the aileron servos, stall and ceiling, the
// weapon-set toggle, the ground contact that destroys a human plane and sets it down, the
// height for the shadow and the play-area warning.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/battle_step.h"
#include "battle/flight.h"
#include "core/joystick.h"
#include "flight_world.h"

namespace {

using flightworld::Row;
using flightworld::World;

// Flies planes through a small test world and checks the state they end in. A test builds a World
// over a ground-height function, places human or computer planes by position, direction and speed,
// then steps them with an input record, by the separate matrix steps, or through the whole battle
// step. Results are read from the plane's fields, its WorldMatrix and the shared area record. This
// helper starts from the initialised record, so inputs left out are zero and no command is given.
KeyFlagOperateAll Input(float pitch = 0, float roll = 0, float rudder = 0, float throttle = 0) {
    KeyFlagOperateAll k;
    Initialize_KeyFlagOperateAll(&k);
    k.PitchInput = pitch;
    k.RollInput = roll;
    k.RudderInput = rudder;
    k.ThrottleInput = throttle;
    return k;
}

// Flat ground at height h everywhere.
auto Flat(float h) {
    // Captured by value, because the returned function outlives the parameter.
    return [h](int, int) { return h; };
}

TEST(Flight, ThrottleSpringsBackToFiftyAndFullInputSettlesBelowTheClamp) {
    const struct {
        const char* what;
        float start, input;
        int frames;
        float want;
    } cases[] = {
        {"no input from 0: 3.3333333 a frame up", 0.0f, 0.0f, 3, 10.0f},
        {"no input reaches 50 and stays", 0.0f, 0.0f, 40, 50.0f},
        {"no input from 100 comes down", 100.0f, 0.0f, 1, 96.666664f},
        // +6.6666667 by the input (clamped at 100), −3.3333333 by the spring.
        {"full input settles at 100 − 3.3333333", 50.0f, 1.0f, 60, 96.666664f},
        {"full back settles at 0 + 3.3333333", 50.0f, -1.0f, 60, 3.3333333f},
    };
    for (const auto& c : cases) {
        World w(Flat(0));
        CPlane* me = w.Player(2, {80000, 5000, 80000}, {0, 0, 1}, 6.0f);
        me->Throttle = c.start;
        const KeyFlagOperateAll k = Input(0, 0, 0, c.input);
        for (int i = 0; i < c.frames; ++i) me->KeyFlagOperateVecMove(nullptr, w.p, w.a, &k);
        EXPECT_NEAR(me->Throttle, c.want, 1e-4f) << c.what;
    }
}

TEST(Flight, ElevatorAndRudderSpringsAndClamps) {
    World w(Flat(0));
    CPlane* me = w.Player(2, {80000, 5000, 80000}, {0, 0, 1}, 6.0f);
    // Clamp and spring both scale with the kind of plane, so the expected value is worked out from
    // the same parameters instead of being a fixed number.
    const float pitchpar = me->pKind->Pitchpar, roolpar = me->pKind->Roolpar;
    // Held full pitch: the elevator stops at its clamp less one spring step.
    const KeyFlagOperateAll pull = Input(100);
    for (int i = 0; i < 2000; ++i) me->KeyFlagOperateVecMove(nullptr, w.p, w.a, &pull);
    EXPECT_NEAR(me->Elevator, 100.0f * pitchpar - 110.0f * roolpar * 0.016666668f, 1e-3f);
    // Released: back to exactly 0, never past it.
    const KeyFlagOperateAll none = Input();
    for (int i = 0; i < 2000; ++i) me->KeyFlagOperateVecMove(nullptr, w.p, w.a, &none);
    // Compared exactly: the last spring step has to end on 0, since a step of fixed size would
    // otherwise swing about it forever.
    EXPECT_EQ(me->Elevator, 0.0f);
    // Rudder: clamp 0.15, spring 0.008333334 a frame.
    const KeyFlagOperateAll left = Input(0, 0, -1);
    for (int i = 0; i < 100; ++i) me->KeyFlagOperateVecMove(nullptr, w.p, w.a, &left);
    // The rudder rests at -0.15 + 0.0083 = -0.1417. From there 17 spring steps lead back to 0,
    // well within the 100 frames that follow.
    EXPECT_NEAR(me->Rudder, -0.15f + 0.008333334f, 1e-6f);
    for (int i = 0; i < 100; ++i) me->KeyFlagOperateVecMove(nullptr, w.p, w.a, &none);
    EXPECT_EQ(me->Rudder, 0.0f);
}

TEST(Flight, AileronServoStaysOneStepAboveItsTargetButStepsPastFromBelow) {
    const float step = 0.0054166666f;
    // Command 500 stands for a target of 0.1. The expected values follow from two tests in a row,
    // first down when above the target, then up when below. From 0.1027 one call goes to 0.0973
    // and back to 0.1027, while from 0.0973 it only goes up, to 0.1027. In the reverse order the
    // plane just below would be the one to stay.
    const struct {
        const char* what;
        float start, command, want;
    } cases[] = {
        {"on target: stays", 0.1f, 500.0f, 0.1f},
        {"far above: one step down", 0.15f, 500.0f, 0.15f - step},
        {"less than a step above: down, then up again", 0.1f + step / 2, 500.0f, 0.1f + step / 2 - step + step},
        {"less than a step below: steps past once", 0.1f - step / 2, 500.0f, 0.1f - step / 2 + step},
        {"far below: one step up", -0.2f, 500.0f, -0.2f + step},
        {"target 0 from a small negative: past 0", -0.001f, 0.0f, -0.001f + step},
    };
    for (const auto& c : cases) {
        CPlane plane;
        plane.AileronLeft = c.start;
        LeftAileronctl_Class(nullptr, &plane, c.command);
        // Both servos take the same command with the same sign here; the opposite deflection of
        // the two sides is not made in them.
        EXPECT_FLOAT_EQ(plane.AileronLeft, c.want) << c.what;
        plane.AileronRight = c.start;
        RightAileronctl_Class(nullptr, &plane, c.command);
        EXPECT_FLOAT_EQ(plane.AileronRight, c.want) << c.what;
    }
}

TEST(Flight, AileronsRecentreOnlyInFramesWithoutRollInput) {
    World w(Flat(0));
    CPlane* me = w.Player(2, {80000, 5000, 80000}, {0, 0, 1}, 6.0f);
    const KeyFlagOperateAll roll = Input(0, 1000);
    for (int i = 0; i < 30; ++i) me->KeyFlagOperateVecMove(nullptr, w.p, w.a, &roll);
    // One positive roll input moves the two ailerons in opposite directions.
    EXPECT_GT(me->AileronRight, 0.05f);
    EXPECT_LT(me->AileronLeft, -0.05f);
    const KeyFlagOperateAll none = Input();
    for (int i = 0; i < 300; ++i) me->KeyFlagOperateVecMove(nullptr, w.p, w.a, &none);
    // The servo alone would stop a step away from 0; the recentring snaps to 0.
    EXPECT_EQ(me->AileronRight, 0.0f);
    EXPECT_EQ(me->AileronLeft, 0.0f);
}

TEST(Flight, AStalledPlaneDropsItsNoseUntilItDives) {
    World w(Flat(0));
    CPlane* me = w.Plane(5, 2, {80000, 8000, 80000}, {0, 0, 1}, 1.0f);  // v = 60
    me->Throttle = me->EngineOutput = 0.0f;
    float pitch0 = 0;
    for (int f = 0; f < 600; ++f) {
        // A computer plane is moved by hand in this fixed order. VecMove prepares the frame's
        // change, the product puts it in front of WorldMatrix so that it acts in the plane's own
        // axes, and SetTransform comes last, after which WorldMatrix holds the new attitude and
        // place.
        me->Identity();
        me->VecMove(nullptr, w.p, w.a, 0, 0);
        me->WorkMatrix = dx::MatrixMultiply(me->WorkMatrix, me->WorldMatrix);
        me->SetTransform(nullptr);
        if (f == 0) pitch0 = Row(me->WorldMatrix, 2).y;
    }
    EXPECT_LT(pitch0, 0.0f) << "the nose goes down from the first frame";
    // Row 2 is the direction of the nose, so its y is the sine of the pitch: below -0.7 means more
    // than 44 degrees down.
    EXPECT_LT(Row(me->WorldMatrix, 2).y, -0.7f) << "diving";
    EXPECT_LT(me->WorldMatrix.m[3][1], 8000.0f);
}

TEST(Flight, OnlyAHumanPlaneIsPushedDownAboveTheCeiling) {
    World w(Flat(0));
    // Both planes start at the same height, speed and attitude, so the difference after one frame
    // comes from one being human.
    CPlane* me = w.Player(2, {80000, 25000, 80000}, {0, 0, 1}, 6.0f);
    CPlane* cpu = w.Plane(5, 2, {90000, 25000, 80000}, {0, 0, 1}, 6.0f);
    const KeyFlagOperateAll none = Input();
    me->KeyFlagOperateVecMove(nullptr, w.p, w.a, &none);
    cpu->Identity();
    cpu->VecMove(nullptr, w.p, w.a, 0, 0);
    cpu->WorkMatrix = dx::MatrixMultiply(cpu->WorkMatrix, cpu->WorldMatrix);
    cpu->SetTransform(nullptr);
    // k = −50: a nose-down correction of (0 + 90) × 0.01 × 50 × 5 / 60 = 3.75 degrees.
    EXPECT_NEAR(Row(me->WorldMatrix, 2).y, -dx::Sin(3.75f * dx::DegToRad), 2e-3f);
    // The computer plane gets ordinary lift: nearly level.
    EXPECT_NEAR(Row(cpu->WorldMatrix, 2).y, 0.0f, 2e-3f);
}

TEST(Flight, TheWeaponSetToggleClearsEverySeeker) {
    World w(Flat(0));
    CPlane* me = w.Player(2, {80000, 5000, 80000}, {0, 0, 1}, 6.0f);
    CPlane* other = w.Plane(5, 2, {80000, 5000, 82000}, {0, 0, 1}, 6.0f);
    // Every seeker is given a full lock first; otherwise the checks would pass on the values a new
    // plane starts with.
    for (Plane_MissileSeekerST& s : me->MissileSeeker) {
        s.SeekerKind = Target_Plane;
        s.pLockCPlane = other;
        s.LockState = LockState_Locked;
    }
    KeyFlagOperateAll k = Input();
    k.WeaponSetCommand = 1;
    me->KeyFlagOperateVecMove(nullptr, w.p, w.a, &k);
    EXPECT_EQ(me->WeaponSetNo, 1);
    for (const Plane_MissileSeekerST& s : me->MissileSeeker) {
        EXPECT_EQ(s.SeekerKind, Target_None);
        EXPECT_EQ(s.pLockCPlane, nullptr);
        EXPECT_EQ(s.LockState, LockState_None);
    }
    // The same record, with its command still set, toggles again. The flight step acts on the
    // command in every frame it sees it, so limiting it to once per press must happen earlier,
    // where the record is made.
    me->KeyFlagOperateVecMove(nullptr, w.p, w.a, &k);
    EXPECT_EQ(me->WeaponSetNo, 0);
}

TEST(Flight, PerFrameFlagsAreClearedAndTargetKind21Counted) {
    World w(Flat(0));
    CPlane* me = w.Player(2, {80000, 5000, 80000}, {0, 0, 1}, 6.0f);
    me->LockedWarning = me->MissileWarning = me->LockHeld = 1;
    me->TargetKind = 21;
    w.a->TargetKind21Count = 0;
    const KeyFlagOperateAll none = Input();
    me->KeyFlagOperateVecMove(nullptr, w.p, w.a, &none);
    EXPECT_EQ(me->LockedWarning + me->MissileWarning + me->LockHeld, 0);
    EXPECT_EQ(w.a->TargetKind21Count, 1);
}

// Ground contact through the whole battle step: a human plane diving into flat ground is
// destroyed in the frame its main wheels go under, not before.
TEST(Flight, AGroundContactDestroysThePlayersPlane) {
    World w(Flat(300));
    CPlane* me = w.Player(2, {80000, 400, 80000}, {0, -0.3f, 1}, 6.0f);
    keyflag keys{};
    // The wheel position is an offset in the plane's axes. Vec3TransformNormal only turns it,
    // without the translation, so the plane's own height has to be added.
    auto wheelHeight = [&](dx::Vec3 gear) {
        return me->WorldMatrix.m[3][1] + dx::Vec3TransformNormal(gear, me->WorldMatrix).y;
    };
    int destroyedAt = -1;
    float lowestBefore = 1e9f;
    for (int f = 1; f <= 600 && destroyedAt < 0; ++f) {
        w.p->BattleFrame += 1;
        // The operate step comes first because it fills the input record that the movement step
        // then uses.
        GameLoop_MainFlag1000_PlayerOperate(nullptr, w.p, w.a, nullptr, &keys, input::JoyState{}, 0, 0);
        MovementMain_Battle(nullptr, w.p, w.a, nullptr, nullptr, &keys, 60);
        // Wheel heights are taken only from frames that leave the plane intact; after the contact
        // it has been set down, and its height no longer tells how low it flew.
        if (me->Damage >= 100.0f) destroyedAt = f;
        else lowestBefore = std::min({lowestBefore, wheelHeight(GearRight), wheelHeight(GearLeft)});
    }
    // Rejects -1, no contact in 600 frames, and also 1: with a contact in the first frame no
    // height would have been recorded, and the check on lowestBefore would pass on its starting
    // value.
    ASSERT_GT(destroyedAt, 1);
    EXPECT_EQ(me->Damage, 100.0f);
    EXPECT_GE(lowestBefore, 300.0f) << "intact while both wheels are above the ground";
    // Both wheels went under together: the plane is set down on them, wings level (the nose
    // wheel, under too, then levels the nose, which moves the main wheels a little).
    EXPECT_NEAR(wheelHeight(GearRight), 300.0f, 0.5f);
    EXPECT_NEAR(wheelHeight(GearLeft), 300.0f, 0.5f);
    EXPECT_NEAR(me->WorldMatrix.m[3][1] + dx::Vec3TransformNormal(GearNose, me->WorldMatrix).y, 300.0f, 0.5f);
    // Row 0 is the axis along the wings; no y part means no bank.
    EXPECT_NEAR(Row(me->WorldMatrix, 0).y, 0.0f, 1e-4f);
}

TEST(Flight, OneMainWheelUnderTheGroundIsEnoughToDestroyThePlane) {
    World w(Flat(100));
    // Banked 60 degrees right: the right wheel is lowest.
    CPlane* me = w.Player(2, {80000, 110, 80000}, {0, 0, 1}, 8.0f);
    const dx::Matrix bank = dx::MatrixRotationZ(-60.0f * dx::DegToRad);
    // The bank is multiplied in front, so the plane rolls about its own long axis and keeps its
    // position.
    me->WorldMatrix = dx::MatrixMultiply(bank, me->WorldMatrix);
    const dx::Vec3 right = dx::Vec3TransformNormal(GearRight, me->WorldMatrix);
    const dx::Vec3 left = dx::Vec3TransformNormal(GearLeft, me->WorldMatrix);
    ASSERT_LT(right.y, left.y);
    // Lower the plane so that only the right wheel is below the ground.
    me->WorldMatrix.m[3][1] = 100.0f - right.y - 0.5f;
    ASSERT_GT(me->WorldMatrix.m[3][1] + left.y, 100.0f);
    me->TouchGround(nullptr, w.p, w.a);
    EXPECT_EQ(me->Damage, 100.0f);
}

TEST(Flight, HeightAboveGroundForTheShadow) {
    const struct {
        const char* what;
        dx::Vec3 pos;
        float want;
    } cases[] = {
        {"50 above", {80000, 150, 80000}, 48.7f},
        {"999 above", {80000, 1099, 80000}, 997.7f},
        {"far above", {80000, 1600, 80000}, -777.0f},
        {"outside the terrain", {-5000, 150, 80000}, -1.3f},
    };
    for (const auto& c : cases) {
        World w(Flat(100));
        CPlane* me = w.Player(2, c.pos, {0, 0, 1}, 8.0f);  // fast: no sink
        me->TouchGround(nullptr, w.p, w.a);
        EXPECT_NEAR(me->HeightAboveGround, c.want, 1e-3f) << c.what;
        EXPECT_EQ(me->Damage, 0.0f) << c.what;
    }
}

TEST(Flight, PlayAreaWarning) {
    const struct {
        float x, z;
        int warning, level;
    } cases[] = {
        {80000, 80000, 0, 27777},  {25000, 80000, 1, 50}, {15000, 80000, 1, 0},
        {135000, 80000, 1, 50},    {80000, 29999, 1, 99}, {80000, 130001, 1, 99},
        {25000, 22000, 1, 20},     {30000, 130000, 0, 27777}, {145000, 145000, 1, 0},
    };
    for (const auto& c : cases) {
        World w(Flat(0));
        CPlane* me = w.Player(2, {c.x, 5000, c.z}, {0, 0, 1}, 8.0f);
        me->TouchGround(nullptr, w.p, w.a);
        EXPECT_EQ(w.a->AreaWarning, c.warning) << c.x << " " << c.z;
        EXPECT_EQ(w.a->AreaWarningLevel, c.level) << c.x << " " << c.z;
    }
}

TEST(Flight, AComputerPlaneNeitherTouchesTheGroundNorWarns) {
    World w(Flat(1000));
    // Below the ground, slow and outside the play area at once, so a human plane here would meet
    // all the conditions this test rules out.
    CPlane* cpu = w.Plane(5, 2, {10000, 900, 80000}, {0, 0, 1}, 2.0f);
    w.a->AreaWarning = 0;
    w.a->AreaWarningLevel = 27777;
    const float y = cpu->WorldMatrix.m[3][1];
    cpu->TouchGround(nullptr, w.p, w.a);
    EXPECT_EQ(cpu->Damage, 0.0f);
    EXPECT_EQ(cpu->WorldMatrix.m[3][1], y) << "no sink";
    EXPECT_EQ(w.a->AreaWarning, 0);
}

// In network play each machine warns of its own plane, not of the last human plane moved.
TEST(Flight, TheAreaWarningBelongsToTheViewedPlane) {
    World w(Flat(0));
    CPlane* mine = w.Player(2, {80000, 5000, 80000}, {0, 0, 1}, 8.0f);
    // This plane is human too and 5000 outside the area, which alone would mean warning 1 and
    // level 50. It is handled last, so if it wrote to the shared area record, its values would be
    // the ones left.
    CPlane* theirs = w.Plane(ID_Player, 2, {25000, 5000, 80000}, {0, 0, 1}, 8.0f);
    mine->TouchGround(nullptr, w.p, w.a);
    theirs->TouchGround(nullptr, w.p, w.a);
    EXPECT_EQ(w.a->AreaWarning, 0);
    EXPECT_EQ(w.a->AreaWarningLevel, 27777);
}

}  // namespace
