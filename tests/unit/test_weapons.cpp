// Weapons: which pylons fire at which targets, launch values, missile speed-up and guidance,
// hits on planes and ground objects (damage, kill counted once, notices, score, the re-seeded
// damage draw, the impact sounds), expiry, ground impact, a bomb's fall and blast, and
// releasing a plane that seekers and weapons refer to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "battle/lock_on.h"
#include "battle/weapons.h"
#include "combat_world.h"
#include "core/kinds.h"

namespace {

using combat::Count;
using combat::Dist;
using combat::Front;
using combat::Pos;
using combat::ValueAfterSeed;
using combat::World;

// Hangs a weapon on every pylon the selected set's kind uses.
void Arm(World& w, CPlane* c, int set = 0) {
    int positions[WEAPON_POS_COUNT];
    const int n = WeaponPylonPositions(c->pWeaponKind[set]->Simultaneously, positions);
    for (int i = 0; i < n; ++i) CWeapon_Initialize_Plane(w.p, c, set, positions[i]);
    // Placed on their pylons, as the weapon step of the frame that hung them does.
    for (CWeapon* x = w.p->pWeaponList; x; x = x->pNext) x->Proc(nullptr, w.p, w.a);
}

void Lock(CPlane* c, int seeker, CPlane* plane, OnObjectEachState* object = nullptr) {
    Plane_MissileSeekerST& s = c->MissileSeeker[seeker];
    s.SeekerKind = plane ? Target_Plane : Target_OnObject;
    s.pLockCPlane = plane;
    s.pLockOnObject = object;
    s.LockState = LockState_Locked;
}

// Places a weapon from scratch: position, front +z.
void Place(CWeapon* x, dx::Vec3 pos) {
    x->WorldMatrix = dx::MatrixIdentity();
    x->WorldMatrix.m[3][0] = pos.x;
    x->WorldMatrix.m[3][1] = pos.y;
    x->WorldMatrix.m[3][2] = pos.z;
    x->WorkMatrix = x->WorldMatrix;
}

CWeapon* Flying(World& w) {
    for (CWeapon* x = w.p->pWeaponList; x; x = x->pNext)
        if (x->WeaponState == WeaponState_Fly) return x;
    return nullptr;
}

// One sound buffer of an impact ring that logs what is done with it.
struct FakeSound : snd::Buffer, snd::Buffer3D {
    std::vector<std::string>* log;
    int index;
    FakeSound(std::vector<std::string>* l, int i) : log(l), index(i) {}
    uint32_t Size() const override { return 0; }
    bool Write(uint32_t, const void*, uint32_t) override { return true; }
    bool SetVolume(long) override { return true; }
    bool SetFrequency(uint32_t) override { return true; }
    bool Play(bool looping) override {
        log->push_back("play " + std::to_string(index) + (looping ? " looping" : " once"));
        return true;
    }
    void Stop() override { log->push_back("stop " + std::to_string(index)); }
    bool IsPlaying() const override { return false; }
    snd::Buffer3D* Get3D() override { return this; }
    void SetMinDistance(float, snd::Apply) override {}
    void SetMaxDistance(float, snd::Apply) override {}
    void SetPosition(const dx::Vec3& p, snd::Apply apply) override {
        log->push_back("place " + std::to_string(index) + " at " + std::to_string(static_cast<int>(p.z)) +
                       (apply == snd::Apply::Immediate ? " now" : " deferred"));
    }
    void SetVelocity(const dx::Vec3&, snd::Apply) override {}
};

struct Rings {
    std::vector<std::string> log;
    std::vector<FakeSound> missile, bomb;
    explicit Rings(nowarea* a) {
        for (int i = 0; i < 5; ++i) {
            missile.emplace_back(&log, i);
            bomb.emplace_back(&log, 10 + i);
        }
        for (int i = 0; i < 5; ++i) {
            a->pSE_Missile[i] = &missile[i];
            a->pSE3D_Missile[i] = &missile[i];
            a->pSE_Bomb[i] = &bomb[i];
            a->pSE3D_Bomb[i] = &bomb[i];
        }
    }
};

TEST(WeaponFire, PylonsFireOneWeaponPerLockedTargetOrOneWithoutALock) {
    struct Launch {
        int pylon;
        int target;  // index into the targets below; -1 unguided; 2 the ground object
    };
    const struct {
        const char* what;
        int kind;
        std::vector<int> locks;  // seeker i locked on target locks[i] (-1: not locked)
        std::vector<Launch> want;
    } cases[] = {
        {"no lock, even kind: one weapon from pylon 1", 5, {}, {{1, -1}}},
        {"no lock, odd kind: one weapon from the centre pylon", 0, {}, {{0, -1}}},
        {"a seeker that is not locked does not count", 5, {-1, -1}, {{1, -1}}},
        {"two locks: the first pylon at the second seeker's target", 5, {0, 1}, {{1, 1}, {2, 0}}},
        {"only the second seeker locked", 5, {-1, 1}, {{1, 1}}},
        {"a lock on a ground object", 0, {2}, {{0, 2}}},
    };
    for (const auto& c : cases) {
        World w;
        CPlane* me = w.Cpu(ID_Player, {80000, 3000, 80000}, {0, 0, 1}, 0, 0, c.kind);
        CPlane* targets[2] = {w.Cpu(1, {80000, 3000, 81000}, {0, 0, 1}, 1),
                              w.Cpu(2, {80000, 3000, 82000}, {0, 0, 1}, 1)};
        OnObjectEachState* ship = w.Ground(0, {80000, 0, 83000});
        Arm(w, me);
        const int armed = Count(w.p->pWeaponList);
        for (size_t i = 0; i < c.locks.size(); ++i) {
            if (c.locks[i] < 0) continue;
            if (c.locks[i] == 2) Lock(me, static_cast<int>(i), nullptr, ship);
            else Lock(me, static_cast<int>(i), targets[c.locks[i]]);
        }
        CWeapon* hung[WEAPON_POS_COUNT];
        for (int i = 0; i < WEAPON_POS_COUNT; ++i) hung[i] = me->WeaponSlot[0][i];
        w.p->BattleFrame = 1000;
        Movement_CWeaponFire(w.p, me);

        int fired = 0;
        for (int pos = 0; pos < WEAPON_POS_COUNT; ++pos)
            if (hung[pos] && hung[pos]->WeaponState == WeaponState_Fly) ++fired;
        EXPECT_EQ(fired, static_cast<int>(c.want.size())) << c.what;
        EXPECT_EQ(me->Weapon1_Number, 20 - static_cast<int>(c.want.size())) << c.what;
        EXPECT_EQ(Count(w.p->pWeaponList), armed) << c.what;
        for (const Launch& l : c.want) {
            CWeapon* x = hung[l.pylon];
            ASSERT_NE(x, nullptr) << c.what;
            EXPECT_EQ(x->WeaponState, WeaponState_Fly) << c.what << " pylon " << l.pylon;
            EXPECT_EQ(me->WeaponSlot[0][l.pylon], nullptr) << c.what;
            EXPECT_EQ(me->ReloadFrame[0][l.pylon], 1480) << c.what;
            EXPECT_EQ(x->Guided, l.target >= 0 ? 1 : 0) << c.what;
            const int type = l.target < 0 ? Target_None : l.target == 2 ? Target_OnObject : Target_Plane;
            EXPECT_EQ(x->TargetType, type) << c.what;
            EXPECT_EQ(x->pCPlane_Target, l.target >= 0 && l.target < 2 ? targets[l.target] : nullptr) << c.what;
            EXPECT_EQ(x->pOnObject_Target, l.target == 2 ? ship : nullptr) << c.what;
        }
    }
}

TEST(WeaponFire, LaunchValuesComeFromThePlaneAndTheKind) {
    const struct {
        const char* what;
        int set, kind;
        float speed, attack, expire;
    } cases[] = {
        // Plane kind 2: air rating 85, ground rating 71; Speed 6.
        {"missile, 5 s", 0, 0, 6 * 30 + 10, 185, 1000 + 300},
        {"long missile, 9 s", 0, 1, 190, 185, 1000 + 540},
        {"bomb, 300 s", 1, 3, 6 * 30, 171, 1000 + 18000},
    };
    for (const auto& c : cases) {
        World w;
        CPlane* me = w.Cpu(ID_Player, {80000, 3000, 80000}, {0, 0, 1}, 0, 0, c.set == 0 ? c.kind : 0);
        if (c.set == 1) me->pWeaponKind[1] = STWeaponKindDiffSt_Find(w.p, c.kind);
        me->WeaponSetNo = c.set;
        Arm(w, me, c.set);
        w.p->BattleFrame = 1000;
        Movement_CWeaponFire(w.p, me);
        CWeapon* x = Flying(w);
        ASSERT_NE(x, nullptr) << c.what;
        EXPECT_FLOAT_EQ(x->WeaponSpeed, c.speed) << c.what;
        EXPECT_EQ(x->AttackPower, c.attack) << c.what;
        EXPECT_EQ(x->ExpireFrame, static_cast<int>(c.expire)) << c.what;
        EXPECT_FLOAT_EQ(x->FallVelocity.z, c.speed) << c.what;
        EXPECT_EQ(x->FallVelocity.x, 0.0f) << c.what;
        EXPECT_EQ(c.set == 0 ? me->Weapon1_Number : me->Weapon2_Number, c.set == 0 ? 19 : 9) << c.what;
    }
}

// A weapon hung in the step that fires it has not been on its pylon yet; it leaves from the
// pylon all the same.
TEST(WeaponFire, AWeaponFiredInTheStepThatHungItLeavesFromItsPylon) {
    World w;
    CPlane* me = w.Cpu(ID_Player, {80000, 3000, 80000}, {0, 0, 1}, 0, 0, 0);
    CWeapon* x = CWeapon_Initialize_Plane(w.p, me, 0, 0);
    Movement_CWeaponFire(w.p, me);
    EXPECT_EQ(x->WeaponState, WeaponState_Fly);
    EXPECT_LT(Dist(Pos(x), Pos(me)), 3.0f);
}

TEST(WeaponFlight, MissilesSpeedUpToTheirMaximum) {
    World w;
    CPlane* me = w.Cpu(ID_Player, {80000, 3000, 80000}, {0, 0, 1}, 0);
    CWeapon* x = CWeapon_Initialize_Plane(w.p, me, 0, 0);
    STWeaponKindDiffSt k = *x->pKind;
    x->pKind = &k;
    const struct {
        float max, from, want;
    } cases[] = {{1000, 110, 112.016667f}, {1000, 999, 1000}, {1000, 1000, 1000}, {1000, 1200, 1200}};
    for (const auto& c : cases) {
        k.MaxSpeed = c.max;
        x->WeaponSpeed = c.from;
        x->Acceleration();
        EXPECT_FLOAT_EQ(x->WeaponSpeed, c.want) << c.from;
    }
}

TEST(WeaponFlight, AHangingWeaponRidesItsPylonAndNeverExpires) {
    World w;
    CPlane* me = w.Cpu(ID_Player, {80000, 3000, 80000}, {1, 0, 0}, 0, 0, 0);
    CWeapon* x = CWeapon_Initialize_Plane(w.p, me, 0, 3);
    x->ExpireFrame = 0;
    w.p->BattleFrame = 100000;
    Movement_CWeapon(nullptr, w.p, w.a);
    ASSERT_EQ(Count(w.p->pWeaponList), 1);
    EXPECT_EQ(x->WeaponState, WeaponState_Pylon);
    // Pylon 3 of set 0 in the plane's axes (front +x, right −z).
    const dx::Vec3 local = WeaponPylonPosition(me->pKind, x->pKind, 14);
    const dx::Vec3 want = Pos(me) + dx::Vec3{local.z, local.y, -local.x};
    EXPECT_NEAR(Pos(x).x, want.x, 1e-2f);
    EXPECT_NEAR(Pos(x).y, want.y, 1e-2f);
    EXPECT_NEAR(Pos(x).z, want.z, 1e-2f);
    EXPECT_NEAR(Front(x).x, 1.0f, 1e-6f);
}

TEST(WeaponFlight, PylonPositions) {
    STPlaneKindDiffSt pk{};
    pk.WeaponPos_Center = dx::Vec3{0, -1, 2};
    pk.WeaponPos_Wing = dx::Vec3{3, -0.5f, -1};
    STWeaponKindDiffSt wk{};
    wk.HangOffset = 0.35f;
    const struct {
        int no;
        dx::Vec3 want;
    } cases[] = {
        {11, {0, -1.35f, 2}},            // centre
        {12, {3 + 0.9f - 1, -0.85f, -1.2f}},  // set 0, position 1: k 1
        {13, {-3 - 0.9f, -0.85f, -1.2f}},     // position 2: k 1, the other wing
        {16, {3 + 2.7f - 1, -0.85f, -1.6f}},  // position 5: k 3
        {23, {-3 - 0.9f + 0.5f, -0.85f, -1.2f}},  // set 1 sits half a unit to the right
    };
    for (const auto& c : cases) {
        const dx::Vec3 v = WeaponPylonPosition(&pk, &wk, c.no);
        EXPECT_NEAR(v.x, c.want.x, 1e-5f) << c.no;
        EXPECT_NEAR(v.y, c.want.y, 1e-5f) << c.no;
        EXPECT_NEAR(v.z, c.want.z, 1e-5f) << c.no;
    }
}

// A hanging weapon's matrix is the from-scratch placement to the bit (the plane's axes re-built
// by LookAt and moved to its position, then the pylon in them), whatever the order of planes,
// pylons and kinds it is asked for, and also after a kind's pylon values change.
TEST(WeaponFlight, HangingWeaponsMatchTheFromScratchPlacementBitForBit) {
    World w;
    STPlaneKindDiffSt pk{};
    pk.WeaponPos_Center = dx::Vec3{0, -1, 2};
    pk.WeaponPos_Wing = dx::Vec3{3, -0.5f, -1};
    STWeaponKindDiffSt wk{};
    wk.HangOffset = 0.35f;
    auto fromScratch = [](const CPlane& L, const STPlaneKindDiffSt* k, const STWeaponKindDiffSt* x, int no) {
        CMatrix m;
        const dx::Vec3 front{L.WorldMatrix.m[2][0], L.WorldMatrix.m[2][1], L.WorldMatrix.m[2][2]};
        const dx::Vec3 up{L.WorldMatrix.m[1][0], L.WorldMatrix.m[1][1], L.WorldMatrix.m[1][2]};
        m.LookAt(&front, &up);
        m.Move(L.WorldMatrix.m[3][0], L.WorldMatrix.m[3][1], L.WorldMatrix.m[3][2]);
        m.SetTransform(nullptr);
        m.Identity();
        const dx::Vec3 pylon = WeaponPylonPosition(k, x, no);
        m.Move(pylon.x, pylon.y, pylon.z);
        return dx::MatrixMultiply(m.WorkMatrix, m.WorldMatrix);
    };
    CPlane a, b;
    a.pKind = &pk;
    b.pKind = &pk;
    a.SetPositionAndPosture({0.3f, -0.2f, 0.9f}, {0.1f, 1, 0.25f}, {80000.5f, 2500.25f, -42000.75f});
    b.SetPositionAndPosture({-1, 0, 0}, {0, 1, 0}, {-0.0f, 0, 1e-3f});
    CWeapon x;
    x.pKind = &wk;
    const int pylons[] = {11, 12, 13, 16, 17, 21, 23, 27};
    for (int round = 0; round < 2; ++round) {
        for (CPlane* L : {&a, &b, &a})
            for (int no : pylons) {
                x.Stick(nullptr, L, no);
                const dx::Matrix want = fromScratch(*L, &pk, &wk, no);
                EXPECT_EQ(std::memcmp(&x.WorldMatrix, &want, sizeof want), 0) << "pylon " << no << " round " << round;
                EXPECT_EQ(std::memcmp(&x.WorkMatrix, &want, sizeof want), 0) << "pylon " << no;
            }
        pk.WeaponPos_Wing.x = 2.5f;  // the same kind's values changed in place
        wk.HangOffset = 0.5f;
    }
}

// A missile flying +z from `from`, guided at a plane.
CWeapon* MissileAt(World& w, CPlane* launcher, CPlane* target, dx::Vec3 from) {
    CWeapon* x = CWeapon_Initialize_Plane(w.p, launcher, 0, 0);
    x->WeaponState = WeaponState_Fly;
    x->TargetType = target ? Target_Plane : Target_None;
    x->pCPlane_Target = target;
    x->Guided = target ? 1 : 0;
    x->WeaponSpeed = 600;
    x->ExpireFrame = 1 << 30;
    launcher->WeaponSlot[0][0] = nullptr;
    Place(x, from);
    return x;
}

TEST(WeaponGuidance, ATargetMoreThanNinetyDegreesOffIsLostForGood) {
    const struct {
        float degrees;
        bool homing;
    } cases[] = {{0, true}, {45, true}, {89, true}, {91, false}, {180, false}};
    for (const auto& c : cases) {
        World w;
        CPlane* me = w.Cpu(ID_Player, {80000, 3000, 70000}, {0, 0, 1}, 0);
        const float r = c.degrees * 3.14159265f / 180;
        CPlane* t = w.Cpu(1, {80000 + 2000 * std::sin(r), 3000, 80000 + 2000 * std::cos(r)}, {0, 0, 1}, 1);
        CWeapon* x = MissileAt(w, me, t, {80000, 3000, 80000});
        Movement_CWeapon(nullptr, w.p, w.a);
        EXPECT_EQ(x->Guided, c.homing ? 1 : 0) << c.degrees;
        EXPECT_EQ(x->pCPlane_Target, c.homing ? t : nullptr) << c.degrees;
        EXPECT_EQ(t->MissileWarning, c.homing ? 1 : 0) << c.degrees;
        if (c.homing) continue;
        // Back in front of it: the missile does not take it up again.
        t->WorldMatrix.m[3][0] = Pos(x).x;
        t->WorldMatrix.m[3][2] = Pos(x).z + 500;
        Movement_CWeapon(nullptr, w.p, w.a);
        EXPECT_EQ(x->Guided, 0) << c.degrees;
        EXPECT_EQ(x->TargetType, Target_None) << c.degrees;
    }
}

TEST(WeaponGuidance, TheMissileRollsTheTargetOverheadAndPulls) {
    World w;
    CPlane* me = w.Cpu(ID_Player, {80000, 3000, 70000}, {0, 0, 1}, 0);
    // Straight to the right of the nose's line: a roll of −90 puts it overhead (right wing
    // down, as RotateZ's positive roll raises the right wing).
    CPlane* t = w.Cpu(1, {81000, 3000, 81000}, {0, 0, 1}, 1);
    CWeapon* x = MissileAt(w, me, t, {80000, 3000, 80000});
    float pitch = 0;
    const double roll = Weaponact_case002_ClassVer(w.a, x, &pitch, Pos(t), dx::Vec3{});
    EXPECT_NEAR(roll, -90.0, 1e-4);
    EXPECT_FLOAT_EQ(pitch, x->pKind->CurveAngle / 60.0f);
    // A target farther off, 18 degrees to the right: the missile turns onto it and flies
    // through it. (The hit test is discrete: at its top speed of 22.8 a frame a missile can
    // step past the 15 before the target, and a target behind it is lost; this one does.)
    t->WorldMatrix.m[3][0] = 82000;
    t->WorldMatrix.m[3][2] = 86000;
    float closest = 1e9f;
    for (int frames = 0; frames < 300 && x->Guided; ++frames) {
        Movement_CWeapon(nullptr, w.p, w.a);
        closest = std::fmin(closest, Dist(Pos(x), Pos(t)));
    }
    EXPECT_LT(closest, 5.0f);
    EXPECT_EQ(x->pCPlane_Target, nullptr);  // passed: behind it now
}

struct HitCase {
    const char* what;
    float ahead;  // target distance ahead of the missile's last placement
    bool hit;
};

TEST(WeaponHit, WithinFifteenOfItsLastPlacementAMissileHits) {
    const HitCase cases[] = {
        {"14.9 ahead", 14.9f, true},
        {"15 ahead", 15.0f, false},
        {"within reach of this frame's move only", 15.5f, false},
    };
    for (const auto& c : cases) {
        World w;
        CPlane* me = w.Cpu(7, {80000, 3000, 70000}, {0, 0, 1}, 0);
        CPlane* t = w.Cpu(1, {80000, 3000, 80000 + c.ahead}, {0, 0, 1}, 1);
        CWeapon* x = MissileAt(w, me, t, {80000, 3000, 80000});
        Movement_CWeapon(nullptr, w.p, w.a);
        EXPECT_EQ(t->Damage > 0.0f, c.hit) << c.what;
        EXPECT_EQ(Count(w.p->pWeaponList), c.hit ? 0 : 1) << c.what;
        if (!c.hit) { EXPECT_EQ(x->WeaponState, WeaponState_Fly) << c.what; }
    }
}

// The damage draw comes right after the re-seed with the frame's seed, whatever was drawn
// before, and every missile homing on a plane re-seeds.
TEST(WeaponHit, DamageScoreAndNoticesOfAHitOnAPlane) {
    const struct {
        const char* what;
        bool byPlayer, onPlayer;
        float damageBefore;
        int missiles;
        uint32_t score;  // the launcher's network score afterwards
        bool kill, hitNotice, damagedNotice;
    } cases[] = {
        {"the player hits", true, false, 0, 1, 100, false, true, false},
        {"the player kills", true, false, 80, 1, 1100, true, true, false},
        {"two missiles at once on a dying plane: one kill", true, false, 80, 2, 1200, true, true, false},
        {"a computer hits the player", false, true, 0, 1, 100, false, false, true},
        {"computers among themselves", false, false, 0, 1, 100, false, false, false},
    };
    for (const auto& c : cases) {
        World w;
        STPlaneKindDiffSt defence = *STPlaneKindDiffSt_Find(w.p, 2);
        defence.PlaneSelect_Def = 50;
        CPlane* me = w.Cpu(c.byPlayer ? ID_Player : 7, {80000, 3000, 70000}, {0, 0, 1}, 0);
        CPlane* t = w.Cpu(c.onPlayer ? ID_Player : 1, {80000, 3000, 80010}, {0, 0, 1}, 1);
        t->pKind = &defence;
        t->Damage = c.damageBefore;
        w.a->pPlayerPlane = c.byPlayer ? me : c.onPlayer ? t : nullptr;
        for (int i = 0; i < c.missiles; ++i) MissileAt(w, me, t, {80000, 3000, 80000})->AttackPower = 150;
        w.p->NetWork_TirvaneST.LockstepFrame = 321;
        w.p->BattleFrame = 5000;
        Random_Seed(99);
        Movement_CWeapon(nullptr, w.p, w.a);
        const float noise = static_cast<float>(ValueAfterSeed(321) % 50) * 0.1f;
        EXPECT_FLOAT_EQ(t->Damage, c.damageBefore + c.missiles * (20.0f + noise)) << c.what;
        EXPECT_EQ(me->NW_Score, c.score) << c.what;
        EXPECT_EQ(Count(w.p->pWeaponList), 0) << c.what;
        EXPECT_EQ(w.a->NoticeHit, c.hitNotice ? 1 : 0) << c.what;
        EXPECT_EQ(w.a->NoticeKill, c.kill ? 1 : 0) << c.what;
        EXPECT_EQ(w.a->NoticeDamaged, c.damagedNotice ? 1 : 0) << c.what;
        EXPECT_EQ(w.a->NoticeMiss, 0) << c.what << ": a hit is no miss";
        if (c.hitNotice) { EXPECT_EQ(w.a->NoticeHitFrame, 5180) << c.what; }
        if (c.damagedNotice) { EXPECT_EQ(w.a->NoticeDamagedFrame, 5180) << c.what; }
    }
}

TEST(WeaponHit, FiveHitsBringDownAPlaneOfDefenceFifty) {
    World w;
    STPlaneKindDiffSt defence = *STPlaneKindDiffSt_Find(w.p, 2);
    defence.PlaneSelect_Def = 50;
    CPlane* me = w.Cpu(7, {80000, 3000, 70000}, {0, 0, 1}, 0);
    CPlane* t = w.Cpu(1, {80000, 3000, 80010}, {0, 0, 1}, 1);
    t->pKind = &defence;
    for (int i = 0; i < 5; ++i) {
        EXPECT_LT(t->Damage, 100.0f) << i;
        MissileAt(w, me, t, {80000, 3000, 80000})->AttackPower = 150;
        w.p->NetWork_TirvaneST.LockstepFrame = static_cast<uint32_t>(i * 7);
        Movement_CWeapon(nullptr, w.p, w.a);
    }
    EXPECT_GE(t->Damage, 100.0f);
}

TEST(WeaponHit, AMissileOnAGroundObject) {
    World w;
    CPlane* me = w.Player(2, {80000, 3000, 70000}, {0, 0, 1}, 6);
    OnObjectEachState* o = w.Ground(0, {80000, 3000, 80010});
    o->Damage = 40;
    CWeapon* x = MissileAt(w, me, nullptr, {80000, 3000, 80000});
    x->TargetType = Target_OnObject;
    x->pOnObject_Target = o;
    x->Guided = 1;
    x->AttackPower = 150;
    Rings rings(w.a);
    w.a->MissileNext = 4;
    Random_Seed(77);
    Movement_CWeapon(nullptr, w.p, w.a);
    // No re-seed for ground objects: the draw continues the stream, after the one the
    // missile's new smoke trail took in this first flying step.
    const float noise = static_cast<float>(ValueAfterSeed(77, 1) % 50) * 0.1f;
    EXPECT_FLOAT_EQ(o->Damage, 40 + 150.0f * 30 / 150 + noise);
    EXPECT_EQ(me->NW_Score, 100u);
    EXPECT_EQ(w.a->NoticeHit, 1);
    EXPECT_EQ(w.a->NoticeKill, 0);
    const std::vector<std::string> want = {"stop 4", "place 4 at 80000 now", "play 4 once"};
    EXPECT_EQ(rings.log, want);
    EXPECT_EQ(w.a->MissileNext, 0);
}

TEST(WeaponEnd, ExpiryAndGroundImpact) {
    const struct {
        const char* what;
        float height;      // above the flat ground at 0
        int expireIn;      // ExpireFrame − BattleFrame
        bool ends, miss;
        int explodes;      // sounds played
    } cases[] = {
        {"flying, expiring this frame", 3000, 0, false, false, 0},
        {"flying, expired", 3000, -1, true, true, 0},
        {"below the ground", -5, 100, true, true, 1},
    };
    for (const auto& c : cases) {
        World w;
        CPlane* me = w.Player(2, {80000, 3000, 70000}, {0, 0, 1}, 6);
        CWeapon* x = MissileAt(w, me, nullptr, {80000, c.height, 80000});
        Rings rings(w.a);
        w.p->BattleFrame = 700;
        x->ExpireFrame = 700 + c.expireIn;
        Movement_CWeapon(nullptr, w.p, w.a);
        EXPECT_EQ(Count(w.p->pWeaponList), c.ends ? 0 : 1) << c.what;
        EXPECT_EQ(w.a->NoticeMiss, c.miss ? 1 : 0) << c.what;
        if (c.miss) { EXPECT_EQ(w.a->NoticeMissFrame, 820) << c.what; }
        int plays = 0;
        for (const std::string& e : rings.log) plays += e.rfind("play", 0) == 0;
        EXPECT_EQ(plays, c.explodes) << c.what;
    }
}

// A bomb dropped level from height h falls n(n − 1)/120 × FellValue in n frames while it keeps
// its launch speed forward; it bursts where it meets the ground and damages every ground
// object within its blast radius.
TEST(WeaponBomb, ABombFallsOntoAGroundObjectAndDestroysIt) {
    World w;
    // The airliner: ground rating 0, so a bomb's power is 100 and its damage 75.
    CPlane* me = w.Player(7, {80000, 300, 60000}, {0, 0, 1}, 5);
    me->pWeaponKind[1] = STWeaponKindDiffSt_Find(w.p, 3);  // blast radius 100
    me->WeaponSetNo = 1;
    Rings rings(w.a);

    w.Step();  // arms the pylons and hangs the bombs
    w.Step();
    w.p->KeyFlagOperateAllST.FireCommand = 1;
    w.Step();
    CWeapon* bomb = Flying(w);
    ASSERT_NE(bomb, nullptr);
    ASSERT_EQ(bomb->pKind->f_Type, 1);
    const dx::Vec3 drop = Pos(bomb);
    const float g = bomb->pKind->FellValue;
    const float forward = bomb->FallVelocity.z / 60;
    int n = 1;
    while (drop.y - g * static_cast<float>(n * (n - 1)) / 120.0f > 0) ++n;
    const dx::Vec3 impact{drop.x, 0, drop.z + forward * static_cast<float>(n - 1)};

    OnObjectEachState* target = w.Ground(0, impact);
    target->Damage = 30;  // already hit once
    OnObjectEachState* near = w.Ground(0, impact + dx::Vec3{0, 0, 60});
    OnObjectEachState* far = w.Ground(0, impact + dx::Vec3{0, 0, 250});
    int frames = 0;
    while (Count(w.p->pWeaponList) && Flying(w) && frames < 2000) {
        w.Step();
        ++frames;
    }
    EXPECT_NEAR(frames, n, 3);
    EXPECT_GE(target->Damage, 100.0f);
    EXPECT_GE(near->Damage, 75.0f);
    EXPECT_LT(near->Damage, 80.0f);
    EXPECT_EQ(far->Damage, 0.0f);
    EXPECT_EQ(w.a->NoticeKill, 1);
    EXPECT_EQ(w.a->NoticeHit, 1);
    EXPECT_EQ(w.a->NoticeMiss, 0);
    ASSERT_EQ(rings.log.size(), 3u);
    EXPECT_EQ(rings.log[0], "stop 10");
    EXPECT_EQ(rings.log[2], "play 10 once");
    EXPECT_EQ(w.a->BombNext, 1);
}

TEST(WeaponBomb, BlastDamageByPowerAndTheMissNotice) {
    const struct {
        float power;
        bool inRange;
        float damage;  // before the 0..4.9 noise
    } cases[] = {{150, true, 50}, {100, true, 75}, {150, false, 0}};
    for (const auto& c : cases) {
        World w;
        CPlane* me = w.Player(2, {80000, 3000, 70000}, {0, 0, 1}, 6);
        CWeapon* x = CWeapon_Initialize_Plane(w.p, me, 1, 1);
        me->WeaponSlot[1][1] = nullptr;
        x->WeaponState = WeaponState_Fly;
        x->AttackPower = c.power;
        Place(x, {80000, 0.5f, 80000});
        OnObjectEachState* o = w.Ground(0, {80000, 0, c.inRange ? 80040.0f : 80060.0f});  // radius 50
        x->BombHitJadge(w.p, w.a);
        EXPECT_GE(o->Damage, c.damage) << c.power;
        EXPECT_LT(o->Damage, c.damage + (c.inRange ? 5.0f : 0.01f)) << c.power;
        EXPECT_EQ(w.a->NoticeHit, c.inRange ? 1 : 0);
        EXPECT_EQ(w.a->NoticeMiss, c.inRange ? 0 : 1);
    }
}

// A missile fired at a locked target from behind hits it: the player selects, waits for the
// lock, fires; the target flies straight ahead of him.
TEST(WeaponScenario, AMissileFiredAtALockedTargetHitsWithinTheExpectedFrames) {
    World w;
    CPlane* me = w.Player(2, {80000, 3000, 40000}, {0, 0, 1}, 6);
    CPlane* t = w.Cpu(1, {80000, 3000, 41500}, {0, 0, 1}, 1);
    me->Throttle = t->Throttle = 50;
    Rings rings(w.a);
    w.p->KeyFlagOperateAllST.TargetCommand = 1;
    w.Step();
    ASSERT_EQ(me->MissileSeeker[0].pLockCPlane, t);
    int frames = 1;
    while (me->MissileSeeker[0].LockState != LockState_Locked && frames < 100) {
        w.Step();
        ++frames;
    }
    // The marker crosses 1500 at 43.3 a frame, the target drawing away at a few a frame.
    EXPECT_GE(frames, 35);
    EXPECT_LE(frames, 40);
    const float gap = Dist(Pos(me), Pos(t));
    w.p->KeyFlagOperateAllST.FireCommand = 1;
    w.Step();
    CWeapon* x = Flying(w);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->pCPlane_Target, t);
    // The missile leaves at 10 over the plane's speed and gains v²/6000 a frame up to its
    // maximum: the frames it needs to close the gap against a target flying at the launch
    // speed, with the frame it is fired in.
    float v = x->WeaponSpeed, closed = 0;
    int want = 1;
    const float targetSpeed = v - 10;
    while (closed < gap - 15) {
        v = std::fmin(v + v * v / 6000, x->pKind->MaxSpeed);
        closed += (v - targetSpeed) / 60;
        ++want;
    }
    int flight = 0;
    while (t->Damage == 0 && flight < 400) {
        w.Step();
        ++flight;
    }
    EXPECT_GT(t->Damage, 0.0f);
    EXPECT_NEAR(flight, want, 6);
    EXPECT_EQ(w.a->NoticeHit, 1);
    EXPECT_EQ(rings.log.size(), 3u);
    EXPECT_EQ(Flying(w), nullptr);
}

// Releasing a plane clears every reference to it: other planes' seekers (all four), its own,
// weapons homing on it, weapons it launched, ground objects aiming at it, its escorts and the
// view; its hanging weapons go with it. Here the plane is destroyed by a hit and removed by
// its pilot in the next step while a second missile homes on it.
TEST(WeaponRelease, AShotDownPlaneLeavesNoReferenceBehind) {
    World w;
    CPlane* me = w.Player(2, {80000, 3000, 70000}, {0, 0, 1}, 6);
    CPlane* t = w.Cpu(1, {80000, 3000, 71000}, {0, 0, 1}, 1, 0, 5);
    CPlane* escort = w.Cpu(2, {79000, 3000, 71000}, {0, 0, 1}, 1, 1091);
    escort->pCPlane_Parent = t;
    CPlane* other = w.Cpu(3, {81000, 3000, 71000}, {0, 0, 1}, 1);
    for (int i = 0; i < SEEKER_COUNT; ++i) {
        Lock(me, i, t);
        Lock(other, i, i % 2 ? t : me);
        Lock(t, i, me);
    }
    OnObjectEachState* gun = w.Ground(2, {80000, 0, 72000}, 0);
    gun->pCPlane_Target = t;
    CWeapon* homing = MissileAt(w, me, t, {80000, 3000, 70500});
    CWeapon* fromT = MissileAt(w, t, me, {80000, 3000, 70900});
    fromT->Guided = 0;
    fromT->TargetType = Target_None;
    fromT->pCPlane_Target = nullptr;
    Arm(w, t);  // four weapons hang on it
    w.p->pViewPlane = t;
    t->Damage = 100;  // shot down: its pilot removes it in the next step

    const CPlane* gone = t;  // compared, never followed, once it is freed
    w.Step();
    for (CPlane* c = w.p->pPlaneList; c; c = c->pNext) ASSERT_NE(c, gone);
    for (const CPlane* c : {me, other, escort})
        for (const Plane_MissileSeekerST& s : c->MissileSeeker) EXPECT_NE(s.pLockCPlane, gone);
    for (const Plane_MissileSeekerST& s : me->MissileSeeker) {
        EXPECT_EQ(s.SeekerKind, Target_None);
        EXPECT_EQ(s.LockState, LockState_None);
    }
    for (int i = 0; i < SEEKER_COUNT; ++i)
        EXPECT_EQ(other->MissileSeeker[i].pLockCPlane, i % 2 ? nullptr : me) << i;
    EXPECT_EQ(homing->pCPlane_Target, nullptr);
    EXPECT_EQ(homing->Guided, 0);
    EXPECT_EQ(fromT->pCPlane_Launch, nullptr);
    EXPECT_EQ(gun->pCPlane_Target, nullptr);
    EXPECT_EQ(escort->pCPlane_Parent, nullptr);
    EXPECT_EQ(w.p->pViewPlane, escort);  // the next plane
    // The two in flight fly on; its hanging weapons went with it.
    int flying = 0;
    for (CWeapon* x = w.p->pWeaponList; x; x = x->pNext) {
        if (x->WeaponState == WeaponState_Fly) ++flying;
        else EXPECT_TRUE(x->pCPlane_Launch == me || x->pCPlane_Launch == other || x->pCPlane_Launch == escort);
    }
    EXPECT_EQ(flying, 2);
    // Everything flies on without it.
    for (int i = 0; i < 120; ++i) w.Step();
}

TEST(WeaponRelease, ReleasingAPlaneDirectlyClearsEveryReference) {
    World w;
    CPlane* me = w.Player(2, {80000, 3000, 70000}, {0, 0, 1}, 6);
    CPlane* t = w.Cpu(1, {80000, 3000, 71000}, {0, 0, 1}, 1);
    for (int i = 0; i < SEEKER_COUNT; ++i) Lock(me, i, t);
    CWeapon* homing = MissileAt(w, me, t, {80000, 3000, 70500});
    CWeapon* fromT = MissileAt(w, t, me, {80000, 3000, 70900});
    Release_CPlane(w.p, w.a, t);
    for (const Plane_MissileSeekerST& s : me->MissileSeeker) EXPECT_EQ(s.pLockCPlane, nullptr);
    EXPECT_EQ(homing->pCPlane_Target, nullptr);
    EXPECT_EQ(homing->TargetType, Target_None);
    EXPECT_EQ(fromT->pCPlane_Launch, nullptr);
    // The orphaned missile still hits, for nobody's score and with nobody's notice.
    w.a->pPlayerPlane = nullptr;
    Place(fromT, Pos(me) - dx::Vec3{0, 0, 10});
    Movement_CWeapon(nullptr, w.p, w.a);
    EXPECT_GT(me->Damage, 0.0f);
    EXPECT_EQ(w.a->NoticeHit, 0);
    EXPECT_EQ(w.a->NoticeDamaged, 0);
}

}  // namespace
