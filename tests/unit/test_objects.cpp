// Placement matrices, creating planes, weapons, stands and scene aircraft in their lists, and
// releasing them with every reference cleared.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/object_release.h"
#include "core/objects.h"
#include "core/kinds.h"
#include "core/mission_files.h"
#include "records/mission_records.h"

namespace {

// Tests the placement arithmetic of CMatrix on its own, then the battle objects as they are
// created, linked into lists, animated and released. The Objects fixture gives each test a new
// MainSystem and nowarea with the kind tables filled. A test adds objects through the creation
// functions or the fixture's two helpers, sets cross-references by hand where it needs them,
// releases something and then reads the surviving records. Lists hang partly on p and partly on a,
// which is why most release calls take both. Whatever a test leaves linked is released in
// TearDown.
constexpr float kEps = 1e-5f;

// Vectors are rows here: row 0 is right, row 1 up, row 2 front and row 3 the position. The fourth
// column is dropped.
dx::Vec3 Row(const dx::Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

void ExpectVec(dx::Vec3 got, dx::Vec3 want, const char* what, float eps = kEps) {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

// The per-frame idiom: Identity, the changes, work × world, commit.
TEST(CMatrixPlacement, ChangesActInBodyAxesFirstCallInnermost) {
    struct Case {
        const char* what;
        dx::Vec3 startFront;  // world placed by LookAt with up (0, 1, 0) at the origin
        void (*changes)(CMatrix&);
        dx::Vec3 front, up, pos;
    };
    // Each change is multiplied onto the right of the work matrix, so a later rotation also turns
    // a position that is already there. Move(0, 0, 10) followed by RotateX(90) swings the point
    // (0, 0, 10) round to (0, -10, 0), while the same move made after the rotation is simply added
    // and stays (0, 0, 10).
    const Case cases[] = {
        {"identity changes nothing", {0, 0, 1}, [](CMatrix&) {}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}},
        {"pitch 10 then -10", {0, 0, 1}, [](CMatrix& m) { m.RotateX(10); m.RotateX(-10); },
         {0, 0, 1}, {0, 1, 0}, {0, 0, 0}},
        {"pitch 90 points the nose down", {0, 0, 1}, [](CMatrix& m) { m.RotateX(90); },
         {0, -1, 0}, {0, 0, 1}, {0, 0, 0}},
        {"yaw 90 points the nose right", {0, 0, 1}, [](CMatrix& m) { m.RotateY(90); },
         {1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
        {"roll 90 raises the right wing", {0, 0, 1}, [](CMatrix& m) { m.RotateZ(90); },
         {0, 0, 1}, {-1, 0, 0}, {0, 0, 0}},
        {"move acts along the body's own front", {1, 0, 0}, [](CMatrix& m) { m.Move(0, 0, 5); },
         {1, 0, 0}, {0, 1, 0}, {5, 0, 0}},
        // The order tells post-multiplication from pre-multiplication.
        {"pitch then move: the move is pitched too", {0, 0, 1},
         [](CMatrix& m) { m.RotateX(90); m.Move(0, 0, 10); }, {0, -1, 0}, {0, 0, 1}, {0, 0, 10}},
        {"move then pitch: the move stays level", {0, 0, 1},
         [](CMatrix& m) { m.Move(0, 0, 10); m.RotateX(90); }, {0, -1, 0}, {0, 0, 1}, {0, -10, 0}},
    };
    for (const Case& c : cases) {
        CMatrix m;
        const dx::Vec3 up{0, 1, 0};
        m.LookAt(&c.startFront, &up);
        // The starting pose has to be committed to the world matrix here, because Identity clears
        // the work matrix it was built in.
        m.SetTransform(nullptr);
        m.Identity();
        c.changes(m);
        // The work matrix stands on the left, so the changes are read in the body's axes before
        // the old placement applies. With the front at (1, 0, 0), a move of (0, 0, 5) becomes five
        // times the front row, (5, 0, 0). With the factors swapped it would run along the world's
        // z axis instead.
        m.WorkMatrix = dx::MatrixMultiply(m.WorkMatrix, m.WorldMatrix);
        m.SetTransform(nullptr);
        dx::Vec3 v;
        ExpectVec(*m.GetOldZAxis(&v), c.front, c.what);
        ExpectVec(Row(m.WorldMatrix, 1), c.up, c.what);
        ExpectVec(*m.GetOldPos(&v), c.pos, c.what);
    }
}

TEST(CMatrixPlacement, LookAtBuildsTheAxisRowsOnly) {
    struct Case {
        dx::Vec3 look, up, right, upOut, front;
    };
    // The look vector is scaled to length one, right is up × look, and up is then made square to
    // both. For look (1, 0, 0) and up (0, 1, 0) the right axis is (0, 0, -1). In the last row (0,
    // 3, 3) loses its part along the front and is scaled to (0, 1, 0).
    const Case cases[] = {
        {{0, 0, 2}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {{0, 0, 1}, {0, 3, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  // up need not be square to it
    };
    for (const Case& c : cases) {
        CMatrix m;
        m.WorkMatrix.m[3][0] = 7;  // the position row and the fourth column stay
        m.WorkMatrix.m[0][3] = 0.5f;
        m.LookAt(&c.look, &c.up);
        ExpectVec(Row(m.WorkMatrix, 0), c.right, "right");
        ExpectVec(Row(m.WorkMatrix, 1), c.upOut, "up");
        ExpectVec(Row(m.WorkMatrix, 2), c.front, "front");
        // Compared exactly, since these two cells must be left alone and not recomputed.
        EXPECT_EQ(m.WorkMatrix.m[3][0], 7.0f);
        EXPECT_EQ(m.WorkMatrix.m[0][3], 0.5f);
    }
}

// Records with the kind tables (no meshes are loaded: every kind's mesh is none).
struct Objects : ::testing::Test {
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    void SetUp() override {
        MainSystem_Initialize(nullptr, p);
        areasettings(a);
        STPlaneKindDiffSt_Initialize_Main(p);
        STWeaponKindDiffSt_Initialize_Main(p);
        STOnObjectNMKindDiffSt_Initialize_Main(p);
    }
    // Planes and weapons keep pointers into the kind tables, so every object list is emptied
    // before the tables go, and the two root records that hold the lists are destroyed last.
    void TearDown() override {
        Release_CPlane_All(p, a);
        Release_CPlane_Shop_All(p);
        Release_CWeapon_All(p);
        Release_OnObjectAll(p, a);
        Release_COnObjectNM_All(p);
        Release_CSceneObject_All(p);
        ObjectScore_Release_All(a);
        Release_STPlaneKindDiffSt(p);
        Release_STWeaponKindDiffSt(p);
        Release_STOnObjectNMKindDiffSt(p);
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
    }
    // A plane facing +z at speed 4, carrying four weapons of kind 0 and two of kind 2. It joins
    // the tail of p's plane list, so a test need not release it.
    CPlane* Plane(int id, int belong, dx::Vec3 pos = {0, 1000, 0}, int kind = 2) {
        return CPlane_Initialize(p, a, {0, 0, 1}, {0, 1, 0}, pos, id, 4.0f, 100, 0, 500, 0, 4, 2, 2,
                                 belong, 22, 0, nullptr, kind);
    }
    // Builds a ground object by hand and links it at the tail of the area's list, from where
    // TearDown releases it. It has no parent or child until a test sets them.
    OnObjectEachState* Ground(int kind) {
        OnObjectEachState* o = new OnObjectEachState{};
        o->pSelf = o;
        o->OnObjectKind = kind;
        o->Score = 200;
        // The address of the link to fill: the list head while the list is empty, otherwise the
        // last object's pNext. This way the first object needs no special case, and its pPrev
        // stays null.
        OnObjectEachState** at = &a->pOnObjectList;
        OnObjectEachState* last = nullptr;
        while (*at) {
            last = *at;
            at = &(*at)->pNext;
        }
        o->pPrev = last;
        *at = o;
        return o;
    }
};

TEST_F(Objects, PlanesAppendAtTheTailAndTheFirstStaysTheHead) {
    CPlane* c1 = Plane(1, 0);
    CPlane* c2 = Plane(2, 1);
    CPlane* c3 = Plane(3, 1);
    ASSERT_TRUE(c1 && c2 && c3);
    EXPECT_EQ(p->pPlaneList, c1);
    EXPECT_EQ(c1->pPrev, nullptr);
    EXPECT_EQ(c1->pNext, c2);
    EXPECT_EQ(c2->pPrev, c1);
    EXPECT_EQ(c2->pNext, c3);
    EXPECT_EQ(c3->pPrev, c2);
    EXPECT_EQ(c3->pNext, nullptr);
}

TEST_F(Objects, NewPlaneIsPlacedWithItsVelocityAndHistory) {
    // Set before the plane is made, because creation copies the current sample count into
    // FirstSampleNo.
    a->SampleCount = 9;
    CPlane* c = CPlane_Initialize(p, a, {1, 0, 0}, {0, 1, 0}, {100, 2000, 300}, 7, 5.0f, 50, 21, 800,
                                  0, 6, 3, 4, 1, 12, 1, nullptr, 7);
    ASSERT_NE(c, nullptr);
    ExpectVec(Row(c->WorldMatrix, 2), {1, 0, 0}, "front");
    ExpectVec(Row(c->WorldMatrix, 0), {0, 0, -1}, "right");
    ExpectVec(Row(c->WorldMatrix, 3), {100, 2000, 300}, "position");
    // Speed times the front axis: 5 × (1, 0, 0).
    ExpectVec(c->Velocity, {5, 0, 0}, "velocity");
    // The whole posture history starts as copies of the first placement, so a reader that looks
    // back before enough frames have passed still finds a valid pose.
    for (const auto& h : c->PostureHistory)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) EXPECT_EQ(h.m[r][k], c->WorldMatrix.m[r][k]);
    EXPECT_EQ(c->pKind, STPlaneKindDiffSt_Find(p, 7));
    EXPECT_EQ(c->pKind->Price, 23000.0f);
    EXPECT_EQ(c->pWeaponKind[0], STWeaponKindDiffSt_Find(p, 0));
    EXPECT_EQ(c->pWeaponKind[1], STWeaponKindDiffSt_Find(p, 3));
    // Number and stock of each weapon both start from the count passed in, 6 for the first and 4
    // for the second.
    EXPECT_EQ(c->Weapon1_Number, 6);
    EXPECT_EQ(c->Weapon1_Stock, 6);
    EXPECT_EQ(c->Weapon2_Number, 4);
    EXPECT_EQ(c->Weapon2_Stock, 4);
    EXPECT_EQ(c->FirstSampleNo, 9);
    EXPECT_EQ(c->HeightAboveGround, -777.0f);
    EXPECT_EQ(c->NW_Belong, 1);
    // The resting place of the lock marker. A seeker returns to the same x when the plane it had
    // locked is released.
    EXPECT_EQ(c->MissileSeeker[2].LockScreenPos.x, 320.0f);
    EXPECT_EQ(c->MissileSeeker[2].LockScreenPos.y, 240.0f);
}

TEST_F(Objects, KindsOutsideTheTablesCreateNothing) {
    // Refusals are reported on standard output, which is captured here so that the message can be
    // checked. The capture has to be collected before another one starts.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Plane(1, 0, {0, 0, 0}, 12), nullptr);
    EXPECT_EQ(Plane(1, 0, {0, 0, 0}, -1), nullptr);
    // The plane kind 0 is valid here; the first weapon kind, 6, is the one refused.
    EXPECT_EQ(CPlane_Initialize(p, a, {0, 0, 1}, {0, 1, 0}, {}, 1, 1, 0, 0, 0, 6, 1, 0, 1, 0, 0, 0,
                                nullptr, 0),
              nullptr);
    EXPECT_EQ(CPlane_Initialize_Shop(p, a, {0, 0, 1}, {0, 1, 0}, {}, 40), nullptr);
    EXPECT_EQ(SceneObject_Plane_Initialize(p, 99, 1), nullptr);
    EXPECT_EQ(COnObjectNM_Initialize(p, a, {0, 0, 1}, {0, 1, 0}, {}, 1), nullptr);
    CPlane* c = Plane(1, 0);
    // Weapon index 2 and, in the next call, pylon 7 lie just past the ends: a plane has weapons 0
    // and 1, with pylons 0 to 6 each.
    EXPECT_EQ(CWeapon_Initialize_Plane(p, c, 2, 0), nullptr);
    EXPECT_EQ(CWeapon_Initialize_Plane(p, c, 0, 7), nullptr);
    EXPECT_FALSE(CPlane_SetPlaneTypeAndWeapon(p, c, 1, 0, 1, 9, 1, 0, 3));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("plane kind 12"), std::string::npos);
    // The refused planes must not have been linked in before the failure, so the only valid one is
    // both the head and the tail.
    EXPECT_EQ(p->pPlaneList, c);
    EXPECT_EQ(c->pNext, nullptr);
    EXPECT_EQ(p->pWeaponList, nullptr);
    EXPECT_EQ(c->pKind, STPlaneKindDiffSt_Find(p, 2));  // the failed re-equip changed nothing
}

TEST_F(Objects, WeaponsHangOnTheirPylonsAndGroundMissilesExpire) {
    CPlane* c = Plane(1, 0);
    CWeapon* w = CWeapon_Initialize_Plane(p, c, 1, 6);
    ASSERT_NE(w, nullptr);
    // The position number fits ten times (weapon index + 1) plus (pylon + 1): weapon 1 on pylon 6
    // gives 20 + 7 = 27, and weapon 0 on pylon 0 gives 10 + 1 = 11 below.
    EXPECT_EQ(w->PositionNo, 27);
    EXPECT_EQ(c->WeaponSlot[1][6], w);
    EXPECT_EQ(w->pKind, c->pWeaponKind[1]);
    EXPECT_EQ(w->pCPlane_Launch, c);
    EXPECT_EQ(w->WeaponState, WeaponState_Pylon);
    EXPECT_EQ(w->AttackPower, 150.0f);
    CWeapon* w0 = CWeapon_Initialize_Plane(p, c, 0, 0);
    EXPECT_EQ(w0->PositionNo, 11);
    EXPECT_EQ(p->pWeaponList, w);
    EXPECT_EQ(w->pNext, w0);

    // A ground missile: ten seconds of flight from frame 1000.
    STWeaponKindDiffSt_Initialize(p, 0, 1, 100, 30, 500, 1, 10.0f, 1, 0, 0, 0.1f);
    // Must be set before the missile is created, since the expiry frame is worked out once, at
    // creation.
    p->BattleFrame = 1000;
    dx::Matrix placed = dx::MatrixTranslation(5, 6, 7);
    CWeapon* g = CWeapon_Initialize_OnObject(p, placed, c, 6);
    ASSERT_NE(g, nullptr);
    // 1000 + 10 seconds × 60 frames per second.
    EXPECT_EQ(g->ExpireFrame, 1600);
    EXPECT_EQ(g->WeaponSpeed, 60.0f);
    EXPECT_EQ(g->WeaponState, WeaponState_Fly);
    EXPECT_EQ(g->TargetType, Target_Plane);
    EXPECT_EQ(g->pCPlane_Target, c);
    EXPECT_EQ(g->Guided, 1);
    EXPECT_EQ(g->pCPlane_Launch, nullptr);
    EXPECT_EQ(g->WorldMatrix.m[3][1], 6.0f);
    // A number beyond the table takes the last kind.
    CWeapon* last = CWeapon_Initialize_OnObject(p, placed, c, 99);
    EXPECT_EQ(last->pKind, STWeaponKindDiffSt_Find(p, 6));
    EXPECT_EQ(last->ExpireFrame, 1600);
}

// Planes, weapons and a ground gun all pointing at one another, released one by one.
TEST_F(Objects, ReleasingAPlaneClearsEveryReferenceToIt) {
    CPlane* pa = Plane(1, 0);
    CPlane* pb = Plane(2, 1);
    CPlane* pc = Plane(3, 1);
    a->pPlayerPlane = pa;
    p->pViewPlane = pb;
    // A complete lock with its marker moved off the resting place, so that the checks after the
    // release can tell a full reset from a cleared pointer.
    pa->MissileSeeker[0].SeekerKind = Target_Plane;
    pa->MissileSeeker[0].pLockCPlane = pb;
    pa->MissileSeeker[0].LockState = LockState_Locked;
    pa->MissileSeeker[0].LockScreenPos = {100, 100};
    pb->MissileSeeker[3].SeekerKind = Target_Plane;
    pb->MissileSeeker[3].pLockCPlane = pa;
    pc->MissileSeeker[1].SeekerKind = Target_Plane;
    pc->MissileSeeker[1].pLockCPlane = pb;
    pc->pCPlane_Parent = pb;
    CWeapon* hangingOnB = CWeapon_Initialize_Plane(p, pb, 0, 1);
    CWeapon* fromA = CWeapon_Initialize_Plane(p, pa, 0, 0);
    // A launched weapon is imitated by both marks, an empty pylon slot and the flying state. It
    // then no longer belongs to its plane's pylons and has to outlive the plane.
    pa->WeaponSlot[0][0] = nullptr;  // launched
    fromA->WeaponState = WeaponState_Fly;
    fromA->TargetType = Target_Plane;
    fromA->pCPlane_Target = pb;
    fromA->Guided = 1;
    CWeapon* fromB = CWeapon_Initialize_Plane(p, pb, 1, 2);
    pb->WeaponSlot[1][2] = nullptr;
    fromB->WeaponState = WeaponState_Fly;
    fromB->pCPlane_Target = pa;
    OnObjectEachState* gun = Ground(3);
    gun->pCPlane_Target = pb;
    ASSERT_TRUE(hangingOnB && fromA && fromB);

    // Frees pb and the weapon still on its pylon, so neither pb nor hangingOnB may be read after
    // this line. Only the surviving records are checked.
    Release_CPlane(p, a, pb);

    EXPECT_EQ(pa->MissileSeeker[0].SeekerKind, Target_None);
    EXPECT_EQ(pa->MissileSeeker[0].pLockCPlane, nullptr);
    EXPECT_EQ(pa->MissileSeeker[0].LockState, LockState_None);
    EXPECT_EQ(pa->MissileSeeker[0].LockScreenPos.x, 320.0f);
    EXPECT_EQ(pc->MissileSeeker[1].pLockCPlane, nullptr);
    EXPECT_EQ(pc->pCPlane_Parent, nullptr);
    EXPECT_EQ(fromA->pCPlane_Target, nullptr);
    EXPECT_EQ(fromA->TargetType, Target_None);
    EXPECT_EQ(fromA->Guided, 0);
    EXPECT_EQ(fromB->pCPlane_Launch, nullptr);  // still flying, its launcher gone
    EXPECT_EQ(fromB->pCPlane_Target, pa);
    EXPECT_EQ(gun->pCPlane_Target, nullptr);
    EXPECT_EQ(p->pViewPlane, pc);  // the next plane
    // The weapon on its pylon went with it; the others stay.
    EXPECT_EQ(p->pWeaponList, fromA);
    EXPECT_EQ(fromA->pNext, fromB);
    EXPECT_EQ(fromB->pNext, nullptr);
    // The neighbours of the released plane are joined in both directions.
    EXPECT_EQ(pa->pNext, pc);
    EXPECT_EQ(pc->pPrev, pa);

    // The last plane viewed: the view goes to the head.
    p->pViewPlane = pc;
    Release_CPlane(p, a, pc);
    EXPECT_EQ(p->pViewPlane, pa);
    // The only plane viewed, and the player's: nothing is left to point at it.
    Release_CPlane(p, a, pa);
    EXPECT_EQ(p->pViewPlane, nullptr);
    EXPECT_EQ(a->pPlayerPlane, nullptr);
    EXPECT_EQ(p->pPlaneList, nullptr);
    EXPECT_EQ(fromB->pCPlane_Target, nullptr);
}

TEST_F(Objects, ReleasingAllPlanesLeavesNoViewOrPlayer) {
    CPlane* pa = Plane(1, 0);
    Plane(2, 1);
    CPlane* pc = Plane(3, 1);
    a->pPlayerPlane = pa;
    // The view is on the last plane. Releasing a viewed plane by itself moves the view to another
    // plane, so releasing them all must end with no view and not with a pointer to a freed one.
    p->pViewPlane = pc;
    CWeapon_Initialize_Plane(p, pc, 0, 3);
    Release_CPlane_All(p, a);
    EXPECT_EQ(p->pPlaneList, nullptr);
    EXPECT_EQ(p->pViewPlane, nullptr);
    EXPECT_EQ(a->pPlayerPlane, nullptr);
    EXPECT_EQ(p->pWeaponList, nullptr);
}

TEST_F(Objects, DestroyedHostilePlanesAreTalliedByKind) {
    CPlane* player = Plane(ID_Player, 0);
    a->pPlayerPlane = player;
    CPlane* e1 = Plane(10, 1, {}, 4);
    CPlane* e2 = Plane(11, 1, {}, 4);
    // Destroyed like the two above, but on the player's own side 0, so it adds nothing to the
    // tally.
    CPlane* friendDown = Plane(12, 0, {}, 4);
    // Hostile but undamaged: leaving the list is not enough to be counted.
    CPlane* survivor = Plane(13, 1, {}, 9);
    e1->Damage = e2->Damage = friendDown->Damage = 100;
    e2->Score = 250;
    Release_CPlane(p, a, e1);
    Release_CPlane(p, a, e2);
    Release_CPlane(p, a, friendDown);
    Release_CPlane(p, a, survivor);
    ASSERT_NE(a->pScoreList, nullptr);
    EXPECT_EQ(a->pScoreList->ScoreKey, 4);
    EXPECT_EQ(a->pScoreList->ScoreCount, 2);
    // Both planes are of kind 4 and share one entry: 100 from the first plus the 250 set on the
    // second.
    EXPECT_EQ(a->pScoreList->ScoreSum, 350);
    EXPECT_EQ(a->pScoreList->pNext, nullptr);
}

TEST_F(Objects, ReleasingAPylonWeaponEmptiesItsSlot) {
    CPlane* c = Plane(1, 0);
    CWeapon* w = CWeapon_Initialize_Plane(p, c, 0, 4);
    Release_CWeapon(p, w);
    // The plane lives on, and its own release also takes the weapons on its pylons, so a pointer
    // left in the slot would lead to freed memory.
    EXPECT_EQ(c->WeaponSlot[0][4], nullptr);
    EXPECT_EQ(p->pWeaponList, nullptr);
}

TEST_F(Objects, GroundChainsGoWithTheirBaseAndATurretAloneLeavesItsBase) {
    CPlane* c = Plane(1, 0);
    a->pPlayerPlane = c;
    OnObjectEachState* ship = Ground(0);
    OnObjectEachState* base = Ground(1);
    OnObjectEachState* gun = Ground(3);
    OnObjectEachState* other = Ground(2);
    // The chain runs ship, base, gun, linked both ways, while the fourth object stands apart in
    // the same list.
    ship->pOnObjectChild = base;
    base->pOnObjectParent = ship;
    base->pOnObjectChild = gun;
    gun->pOnObjectParent = base;
    c->MissileSeeker[2].SeekerKind = Target_OnObject;
    c->MissileSeeker[2].pLockOnObject = gun;
    CWeapon* bomb = CWeapon_Initialize_Plane(p, c, 1, 0);
    bomb->TargetType = Target_OnObject;
    bomb->pOnObject_Target = base;

    Release_OnObject(p, a, gun, 0);  // the turret alone
    // The base must forget its turret, because releasing the ship later follows the child pointers
    // down the chain.
    EXPECT_EQ(base->pOnObjectChild, nullptr);
    EXPECT_EQ(c->MissileSeeker[2].pLockOnObject, nullptr);
    EXPECT_EQ(c->MissileSeeker[2].SeekerKind, Target_None);
    ASSERT_NE(a->pScoreList, nullptr);
    // Ground objects are tallied under 1000 plus their kind, which keeps kind 3 here apart from
    // plane kind 3.
    EXPECT_EQ(a->pScoreList->ScoreKey, 1003);

    Release_OnObject(p, a, ship, 0);  // the ship takes its base along
    EXPECT_EQ(bomb->pOnObject_Target, nullptr);
    EXPECT_EQ(bomb->Guided, 0);
    // Ship and base were the first two in the list, so the object outside the chain becomes the
    // head.
    EXPECT_EQ(a->pOnObjectList, other);
    EXPECT_EQ(other->pPrev, nullptr);
    Release_OnObjectAll(p, a);  // survivors are not tallied
    EXPECT_EQ(a->pOnObjectList, nullptr);
    int keys = 0;
    for (ObjectScore* s = a->pScoreList; s; s = s->pNext) ++keys;
    EXPECT_EQ(keys, 3);  // 1003, then 1000 and 1001
}

TEST_F(Objects, StandsAndShopPlanesArePlacedAndReleased) {
    COnObject_NoMove* s1 = COnObjectNM_Initialize(p, a, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}, 0);
    COnObject_NoMove* s2 = COnObjectNM_Initialize(p, a, {0, 0, 1}, {0, 1, 0}, {0, 0, 60}, 0);
    ASSERT_TRUE(s1 && s2);
    EXPECT_EQ(s2->pPrev, s1);
    EXPECT_EQ(s2->WorldMatrix.m[3][2], 60.0f);
    EXPECT_EQ(s2->WorkMatrix.m[3][2], 60.0f);
    CPlane* shop = CPlane_Initialize_Shop(p, a, {0, 0, 1}, {0, 1, 0}, {0, 2, 60}, 9);
    ASSERT_NE(shop, nullptr);
    // Shop planes live in a list of their own and stay out of the battle list. They carry no
    // weapons and do not move.
    EXPECT_EQ(p->ShopST.ShopPlaneList, shop);
    EXPECT_EQ(p->pPlaneList, nullptr);
    EXPECT_EQ(shop->pWeaponKind[0], nullptr);
    ExpectVec(shop->Velocity, {0, 0, 0}, "shop velocity");
    Release_COnObjectNM(p, s1);
    EXPECT_EQ(p->pOnObjectNMList, s2);
    EXPECT_EQ(s2->pPrev, nullptr);
    Release_COnObjectNM_All(p);
    Release_CPlane_Shop_All(p);
    EXPECT_EQ(p->pOnObjectNMList, nullptr);
    EXPECT_EQ(p->ShopST.ShopPlaneList, nullptr);
}

// Keys: yaw pitch roll in degrees and a position, linear to the next key.
TEST_F(Objects, SceneAircraftFollowTheirKeys) {
    CSceneObject* s = SceneObject_Plane_Initialize(p, 2, 5);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ObjectType, 5);
    // The fields are frame, key type, yaw, pitch, roll, position and next key. Type 1 moves
    // linearly towards the key after it, here from frame 10 to frame 70.
    auto* k0 = new ST_Scene_Object{10, 1, 0, 0, 0, {0, 100, 0}, nullptr};
    auto* k1 = new ST_Scene_Object{70, 0, 90, 0, 0, {60, 100, 600}, nullptr};
    k0->pNext = k1;
    // Both pointers are needed: one owns the start of the list, the other is the cursor that moves
    // on as frames pass.
    s->pSceneKeyList = s->pSceneKeyNow = k0;
    struct Step {
        // Unsigned, so frame 5 minus the first key's frame 10 would wrap to 4294967291 and land
        // far past the last key. The first step covers this.
        uint32_t frame;
        dx::Vec3 pos, front;
    };
    // Frame 40 is (40 - 10) / 60 = 0.5 of the way, so the yaw is 45 degrees and the front is (sin
    // 45, 0, cos 45), both about 0.7071.
    const float c45 = std::sqrt(0.5f);
    const Step steps[] = {
        {5, {0, 100, 0}, {0, 0, 1}},        // before the first key: held, not wrapped
        {10, {0, 100, 0}, {0, 0, 1}},
        {40, {30, 100, 300}, {c45, 0, c45}},  // half way: the mean of both keys
        {70, {60, 100, 600}, {1, 0, 0}},
        {200, {60, 100, 600}, {1, 0, 0}},     // after the last key: held
    };
    for (const Step& st : steps) {
        p->SceneFrame = st.frame;
        s->ObjectRender(nullptr, p, a);
        // A wider tolerance than the default, because neighbouring float values near 600 are
        // already about 0.00006 apart.
        ExpectVec(Row(s->WorldMatrix, 3), st.pos, "position", 1e-3f);
        ExpectVec(Row(s->WorldMatrix, 2), st.front, "front", 1e-4f);
        ExpectVec(Row(s->WorkMatrix, 3), st.pos, "work position", 1e-3f);
    }
    EXPECT_EQ(s->pSceneKeyNow, k1);

    // An unknown key type leaves the placement where it was.
    CSceneObject* t = SceneObject_Plane_Initialize(p, 2, 1);
    auto* u0 = new ST_Scene_Object{0, 7, 0, 0, 0, {1, 2, 3}, nullptr};
    u0->pNext = new ST_Scene_Object{100, 0, 0, 0, 0, {9, 9, 9}, nullptr};
    t->pSceneKeyList = t->pSceneKeyNow = u0;
    t->WorldMatrix = dx::MatrixTranslation(4, 4, 4);
    // Lies between the two keys, so a type 7 treated as linear would move the aircraft to x = 5.
    // It has to stay at the 4 set above.
    p->SceneFrame = 50;
    t->ObjectRender(nullptr, p, a);
    EXPECT_EQ(t->WorldMatrix.m[3][0], 4.0f);
    // No keys at all: nothing is moved.
    CSceneObject* empty = SceneObject_Plane_Initialize(p, 2, 1);
    // Both key pointers are null here, and rendering has to cope with that.
    empty->ObjectRender(nullptr, p, a);
    EXPECT_EQ(empty->WorldMatrix.m[3][0], 0.0f);

    Release_CSceneObject(p, s);
    EXPECT_EQ(p->pSceneObjectList, t);
    EXPECT_EQ(t->pPrev, nullptr);
}

}  // namespace
