// Target selection and lock-on: cycling outward through the targets, distinct targets per
// seeker, what a weapon kind may hold, the human pilot's cone, the travelling lock marker, and
// the ground objects' choice of a plane.
#include <gtest/gtest.h>

#include <vector>

#include "battle/lock_on.h"
#include "combat_world.h"

namespace {

using combat::Dist;
using combat::Pos;
using combat::World;

// A selecting plane at (80000, 3000, 80000) facing +z, team 0, its weapon set 0 of kind
// `weaponKind`; enemies are team 1.
struct Selection {
    World w;
    CPlane* me;
    // The default id makes the selecting plane the human pilot's, so every case runs under the
    // human selection cone unless it passes another id, as the computer case does with 7.
    explicit Selection(int weaponKind, int id = ID_Player) {
        w.Enemies(0, 1);
        me = w.Cpu(id, {80000, 3000, 80000}, {0, 0, 1}, 0, 0, weaponKind);
    }
    // The offset is taken from the selecting plane, which faces +z: a positive z puts the target
    // ahead, a negative z behind, and x moves it off to the side. Passing 0 for `belong` makes a
    // friendly plane instead.
    CPlane* Enemy(dx::Vec3 offset, int belong = 1) {
        return w.Cpu(50, dx::Vec3{80000, 3000, 80000} + offset, {0, 0, 1}, belong);
    }
    // Reads the plane pointers of the first `n` seekers in seeker order, so a comparison also
    // checks which seeker holds which target. Here null means that the seeker holds no plane.
    std::vector<CPlane*> Held(int n) const {
        std::vector<CPlane*> v;
        for (int i = 0; i < n; ++i) v.push_back(me->MissileSeeker[i].pLockCPlane);
        return v;
    }
};

// The planes are added far, near, mid, so list order cannot pass for distance order. Seeker 0
// steps one target outward per request and seeker 1 takes the next one out. On the third request
// seeker 0 holds the plane at 3000, so seeker 1 wraps to the one at 1000; the fourth repeats the
// first.
TEST(LockOnSelect, EachRequestMovesOutwardAndWrapsToTheNearest) {
    Selection s(5);  // two seekers, planes only
    CPlane* far = s.Enemy({0, 0, 3000});
    CPlane* near = s.Enemy({0, 0, 1000});
    CPlane* mid = s.Enemy({0, 0, 2000});
    const std::vector<std::vector<CPlane*>> want = {{near, mid}, {mid, far}, {far, near}, {near, mid}};
    for (size_t i = 0; i < want.size(); ++i) {
        Movement_WeaponTarget_Plane_Main(s.w.p, s.w.a, s.me);
        EXPECT_EQ(s.Held(2), want[i]) << "request " << i + 1;
        EXPECT_EQ(s.me->MissileSeeker[0].SeekerKind, Target_Plane);
        // Selecting a target must not start a lock by itself; that is the work of
        // Movement_LockOnTarget.
        EXPECT_EQ(s.me->MissileSeeker[1].LockState, LockState_None);
    }
}

TEST(LockOnSelect, SeekersHoldDistinctTargetsOrNothing) {
    Selection s(5);
    CPlane* only = s.Enemy({0, 0, 1500});
    // A stale lock on a seeker that ends up without a target has to be cleared, or it would count
    // as locked on nothing.
    s.me->MissileSeeker[1].LockState = LockState_Locked;  // from an earlier target
    Movement_WeaponTarget_Plane_Main(s.w.p, s.w.a, s.me);
    EXPECT_EQ(s.me->MissileSeeker[0].pLockCPlane, only);
    // Runs over all seekers, including those beyond the two this weapon kind uses: the request
    // empties these too.
    for (int i = 1; i < SEEKER_COUNT; ++i) {
        EXPECT_EQ(s.me->MissileSeeker[i].SeekerKind, Target_None) << i;
        EXPECT_EQ(s.me->MissileSeeker[i].pLockCPlane, nullptr) << i;
        EXPECT_EQ(s.me->MissileSeeker[i].LockState, LockState_None) << i;
    }
}

// Measured from the plane, the gun base is about 412 away, the friendly ship 1104, the enemy ship
// 1204 and the enemy plane 2500. The two nearest are therefore the ones that must be passed over,
// and the enemy ship wins wherever ground objects are allowed.
TEST(LockOnSelect, TheWeaponKindSaysWhatMayBeHeld) {
    // A kind of our own for "ground objects only" (none of the table's kinds is).
    STWeaponKindDiffSt groundOnly{};
    groundOnly.f_LockOnPossible = 2;
    groundOnly.PssLock = 2;
    groundOnly.Range = 5000;
    const struct {
        const char* what;
        int weaponKind;  // -1: the ground-only kind
        int wantKind;    // what seeker 0 holds
        bool wantGun;    // the gun base is never held
    } cases[] = {
        {"planes and ground objects: the nearer, a ship", 0, Target_OnObject, false},
        {"planes only", 4, Target_Plane, false},
        {"ground objects only, never the gun base", -1, Target_OnObject, false},
        {"a bomb kind holds nothing", 2, Target_None, false},
    };
    for (const auto& c : cases) {
        Selection s(c.weaponKind < 0 ? 0 : c.weaponKind);
        // The seeker rules are read through this pointer, so it is replaced before the request.
        // `groundOnly` is declared outside the loop and outlives each Selection that points to it.
        if (c.weaponKind < 0) s.me->pWeaponKind[0] = &groundOnly;
        s.Enemy({0, 0, 2500});
        OnObjectEachState* gunBase = s.w.Ground(1, {80000, 2900, 80400});
        OnObjectEachState* ship = s.w.Ground(0, {80000, 2900, 81200});
        s.w.Ground(0, {80000, 2900, 81100}, 0);  // a friendly ship, nearer
        Movement_WeaponTarget_Plane_Main(s.w.p, s.w.a, s.me);
        const Plane_MissileSeekerST& s0 = s.me->MissileSeeker[0];
        EXPECT_EQ(s0.SeekerKind, c.wantKind) << c.what;
        if (c.wantKind == Target_OnObject) { EXPECT_EQ(s0.pLockOnObject, ship) << c.what; }
        for (const Plane_MissileSeekerST& k : s.me->MissileSeeker) EXPECT_NE(k.pLockOnObject, gunBase) << c.what;
        if (c.wantKind == Target_None) { EXPECT_EQ(s0.pLockCPlane, nullptr) << c.what; }
    }
}

// Each case has a single candidate, so a refused target cannot be hidden by a nearer one. The 80
// degree offset is 3000 × (sin 80°, cos 80°) = (2954.4, 520.9), which keeps the distance at 3000
// and changes only the angle.
TEST(LockOnSelect, AHumanPilotSelectsAheadAComputerPilotAllAround) {
    const struct {
        const char* what;
        int id;
        dx::Vec3 offset;
        int belong;
        bool selected;
    } cases[] = {
        {"human, dead ahead", ID_Player, {0, 0, 3000}, 1, true},
        {"human, 80 degrees off", ID_Player, {2954.4f, 0, 520.9f}, 1, true},
        {"human, behind at 5000", ID_Player, {0, 0, -5000}, 1, false},
        {"human, behind within 100", ID_Player, {0, 0, -99}, 1, true},
        {"human, ahead but beyond 8000", ID_Player, {0, 0, 8001}, 1, false},
        {"computer, behind at 5000", 7, {0, 0, -5000}, 1, true},
        {"a friendly plane ahead", ID_Player, {0, 0, 1000}, 0, false},
    };
    for (const auto& c : cases) {
        Selection s(4, c.id);
        CPlane* t = s.Enemy(c.offset, c.belong);
        Movement_WeaponTarget_Plane_Main(s.w.p, s.w.a, s.me);
        EXPECT_EQ(s.me->MissileSeeker[0].pLockCPlane == t, c.selected) << c.what;
    }
}

// Both planes are 1414.2 away and 45 degrees off, one on each side, so only the list order can
// decide. A later plane at the same distance must not replace the one already found.
TEST(LockOnSelect, EqualDistancesKeepTheFirstInListOrder) {
    Selection s(4);
    CPlane* first = s.Enemy({1000, 0, 1000});
    s.Enemy({-1000, 0, 1000});
    Movement_WeaponTarget_Plane_Main(s.w.p, s.w.a, s.me);
    EXPECT_EQ(s.me->MissileSeeker[0].pLockCPlane, first);
}

// The marker travels 43.333332 a frame from the plane; locks within 10 of the target.
TEST(LockOnMarker, LocksAfterTheMarkerHasTravelled) {
    // At 100 the marker has covered 86.67 after two frames, leaving 13.33, so it needs a third. At
    // 2000 it has covered 1993.33 after 46 frames; the 6.67 left is within the tolerance, which
    // saves a 47th.
    const struct {
        float distance;
        int frames;
    } cases[] = {{43.0f, 1}, {43.3f, 1}, {100.0f, 3}, {1300.0f, 30}, {2000.0f, 46}};
    for (const auto& c : cases) {
        Selection s(0);
        CPlane* t = s.Enemy({0, 0, c.distance});
        Movement_WeaponTarget_Plane_Main(s.w.p, s.w.a, s.me);
        // A reference into the plane's own seeker, so the loop condition sees each frame's update.
        const Plane_MissileSeekerST& s0 = s.me->MissileSeeker[0];
        int frames = 0;
        // The limit of 200 ends the loop if the lock never comes; the frame count below then
        // fails.
        while (s0.LockState != LockState_Locked && frames < 200) {
            t->LockedWarning = s.me->LockHeld = 0;  // the flight model clears them each frame
            Movement_LockOnTarget(nullptr, s.w.p, s.w.a, s.me);
            ++frames;
            if (s0.LockState != LockState_Locked) {
                EXPECT_EQ(s0.LockState, LockState_Locking);
                EXPECT_EQ(t->LockedWarning, 0);
            }
        }
        EXPECT_EQ(frames, c.frames) << c.distance;
        // Both flags were cleared before the last update, so these values come from the very frame
        // in which the lock closed.
        EXPECT_EQ(t->LockedWarning, 1);
        EXPECT_EQ(s.me->LockHeld, 1);
        // The marker is put exactly on the target when it locks, even where it stopped short, as
        // in the 2000 case.
        EXPECT_EQ(Dist(s0.LockMarker, Pos(t)), 0.0f);
    }
}

// The sideways offsets are 1200 × tan 44° = 1158.8 and 1200 × tan 46° = 1242.6, on either side of
// the cone's edge. At 46 degrees the target is only about 1727 away, well within range, so the
// angle alone breaks the lock.
TEST(LockOnMarker, OutOfTheConeOrOutOfRangeTheLockStartsOver) {
    const struct {
        const char* what;
        dx::Vec3 moveTo;  // where the locked target goes
        bool keepsLock;
    } cases[] = {
        {"still ahead", {0, 0, 1200}, true},
        {"44 degrees off", {1158.8f, 0, 1200}, true},
        {"46 degrees off", {1242.6f, 0, 1200}, false},
        {"beyond the range", {0, 0, 2415}, false},
    };
    for (const auto& c : cases) {
        Selection s(0);  // range 2414.016
        CPlane* t = s.Enemy({0, 0, 1000});
        Movement_WeaponTarget_Plane_Main(s.w.p, s.w.a, s.me);
        // The marker needs 23 frames to come within 10 of a target at 1000; the remaining updates
        // show that the lock then holds.
        for (int i = 0; i < 30; ++i) Movement_LockOnTarget(nullptr, s.w.p, s.w.a, s.me);
        ASSERT_EQ(s.me->MissileSeeker[0].LockState, LockState_Locked) << c.what;
        t->WorldMatrix.m[3][0] = 80000 + c.moveTo.x;
        t->WorldMatrix.m[3][2] = 80000 + c.moveTo.z;
        Movement_LockOnTarget(nullptr, s.w.p, s.w.a, s.me);
        const Plane_MissileSeekerST& s0 = s.me->MissileSeeker[0];
        EXPECT_EQ(s0.pLockCPlane, t) << c.what << ": the target stays selected";
        if (c.keepsLock) {
            EXPECT_EQ(s0.LockState, LockState_Locked) << c.what;
        } else {
            EXPECT_EQ(s0.LockState, LockState_None) << c.what;
            EXPECT_EQ(Dist(s0.LockMarker, Pos(s.me)), 0.0f) << c.what << ": the marker restarts at the plane";
        }
    }
}

// The target is 20 ahead, less than one frame of marker travel, so seeker 1 would lock at once if
// the update touched it. Its fields are set by hand and no selection is made, which leaves seeker
// 0 empty.
TEST(LockOnMarker, SeekersBeyondThoseInUseAreLeftAlone) {
    Selection s(0);  // one seeker in use
    CPlane* t = s.Enemy({0, 0, 20});
    s.me->MissileSeeker[1].SeekerKind = Target_Plane;
    s.me->MissileSeeker[1].pLockCPlane = t;
    s.me->MissileSeeker[1].LockState = LockState_Locking;
    s.me->MissileSeeker[1].LockMarker = dx::Vec3{1, 2, 3};
    Movement_LockOnTarget(nullptr, s.w.p, s.w.a, s.me);
    EXPECT_EQ(s.me->MissileSeeker[1].LockState, LockState_Locking);
    EXPECT_EQ(s.me->MissileSeeker[1].LockMarker.y, 2.0f);
    EXPECT_EQ(s.me->MissileSeeker[0].LockState, LockState_None);  // holds nothing
}

// With the height of 3000 counted, the two enemy planes are about 3606 and 6708 away. The plane of
// the object's own team lies between them at 5000 and must be skipped. The third request wraps to
// the nearest.
TEST(LockOnGround, AGroundObjectCyclesOutwardAndArmsItsChain) {
    World w;
    w.Enemies(1, 0);
    OnObjectEachState* base = w.Ground(1, {80000, 0, 80000});
    OnObjectEachState* gun = w.Ground(2, {80000, 5, 80000});
    // The links are set both ways by hand. Requests go to the base alone, so the gun's target can
    // only have come down the chain.
    base->pOnObjectChild = gun;
    gun->pOnObjectParent = base;
    CPlane* near = w.Cpu(1, {80000, 3000, 82000}, {0, 0, 1}, 0);
    w.Cpu(2, {80000, 3000, 84000}, {0, 0, 1}, 1);  // its own team
    CPlane* far = w.Cpu(3, {80000, 3000, 86000}, {0, 0, 1}, 0);
    w.Cpu(4, {80000, 3000, 95000}, {0, 0, 1}, 0);  // beyond 10000
    const CPlane* want[] = {near, far, near};
    for (const CPlane* t : want) {
        Movement_WeaponTarget_OnObject(w.p, w.a, base);
        EXPECT_EQ(base->pCPlane_Target, t);
        EXPECT_EQ(gun->pCPlane_Target, t);
    }
}

TEST(LockOnGround, TheOnlyPlaneInRangeIsKeptAndNoneGivesNone) {
    World w;
    w.Enemies(1, 0);
    OnObjectEachState* o = w.Ground(2, {80000, 0, 80000});
    CPlane* t = w.Cpu(1, {80000, 3000, 85000}, {0, 0, 1}, 0);
    Movement_WeaponTarget_OnObject(w.p, w.a, o);
    ASSERT_EQ(o->pCPlane_Target, t);
    // Nothing lies farther out than the plane already held, so the request wraps round and finds
    // the same one again instead of dropping it.
    Movement_WeaponTarget_OnObject(w.p, w.a, o);
    EXPECT_EQ(o->pCPlane_Target, t);
    t->WorldMatrix.m[3][2] = 95000;  // out of range, but the current target is a candidate...
    Movement_WeaponTarget_OnObject(w.p, w.a, o);
    EXPECT_EQ(o->pCPlane_Target, nullptr);  // ...only within the 10000 the choices start at
}

}  // namespace
