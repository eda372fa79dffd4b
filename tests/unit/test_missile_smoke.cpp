// Missile smoke trails: a flying missile's trail with a puff every 8 frames, the fade of every
// point, the trimming from the oldest end and the deletion of a faded trail, the list links,
// the ribbon's quads, and the state hash that covers the trails.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/missile_smoke.h"
#include "battle/state_hash.h"
#include "battle/weapons.h"
#include "combat_world.h"
#include "render/effects_draw.h"
#include "vertex2_draws.h"

namespace {

using combat::World;

dx::Vec3 PosOf(const CMatrix* m) { return flightworld::Row(m->WorldMatrix, 3); }

int Puffs(const CMsslSmokeParent* h) {
    int n = 0;
    for (const CMsslSmoke* s = h->pOlder; s; s = s->pOlder) ++n;
    return n;
}

int Trails(const MainSystem* p) {
    int n = 0;
    for (const CMsslSmokeParent* h = p->pMsslSmokeParentList; h; h = h->pNext) ++n;
    return n;
}

// A missile in flight from `from` northwards, with no target and no end of its own.
CWeapon* FlyingMissile(World& w, dx::Vec3 from) {
    CPlane* launcher = w.Cpu(7, {from.x, from.y, from.z - 100}, {0, 0, 1}, 0);
    CWeapon* x = CWeapon_Initialize_Plane(w.p, launcher, 0, 0);
    x->WeaponState = WeaponState_Fly;
    x->TargetType = Target_None;
    x->WeaponSpeed = 600;
    x->ExpireFrame = 1 << 30;
    launcher->WeaponSlot[0][0] = nullptr;
    x->WorldMatrix = dx::MatrixIdentity();
    x->WorldMatrix.m[3][0] = from.x;
    x->WorldMatrix.m[3][1] = from.y;
    x->WorldMatrix.m[3][2] = from.z;
    x->WorkMatrix = x->WorldMatrix;
    return x;
}

// The two stages of the battle step that touch trails, in the step's order.
void Step(World& w) {
    Movement_CMsslSmoke_All(nullptr, w.p, w.a);
    Movement_CWeapon(nullptr, w.p, w.a);
}

TEST(MsslSmoke, ANewTrailTakesOneNumberAndGoesToTheTail) {
    World w;
    CWeapon missiles[3];
    for (int i = 0; i < 3; ++i) missiles[i].WorldMatrix.m[3][0] = float(i * 10);
    Random_Seed(31);
    Initialize_CMsslSmokeParent(w.p, &missiles[0]);
    EXPECT_EQ(Random_State(), flightworld::Advanced(31, 1));
    EXPECT_EQ(w.p->pMsslSmokeParentList->RandomValue, combat::ValueAfterSeed(31) % 1000);
    Initialize_CMsslSmokeParent(w.p, &missiles[1]);
    Initialize_CMsslSmokeParent(w.p, &missiles[2]);
    const CMsslSmokeParent* prev = nullptr;
    int i = 0;
    for (const CMsslSmokeParent* h = w.p->pMsslSmokeParentList; h; prev = h, h = h->pNext, ++i) {
        EXPECT_EQ(h->pPrev, prev);
        EXPECT_EQ(missiles[i].pCMsslSmokeParent, h) << "the missile keeps its trail";
        EXPECT_EQ(h->Pos.x, float(i * 10));
        EXPECT_EQ(h->Alpha, 1.0f);
        ASSERT_EQ(Puffs(h), 1) << "the first puff comes with the trail";
        EXPECT_TRUE(h->pOlder->Pos == h->Pos);
        EXPECT_EQ(h->pOlder->Alpha, 1.0f);
    }
    EXPECT_EQ(i, 3);
}

// Twenty steps of flight leave the head on the missile and puffs from steps 1, 9 and 17, each
// where the missile was when it was dropped.
TEST(MsslSmoke, AFlyingMissileDropsAPuffEveryEightSteps) {
    World w;
    CWeapon* x = FlyingMissile(w, {80000, 3000, 60000});
    std::vector<dx::Vec3> before;  // the missile's position as each step begins
    for (int step = 1; step <= 20; ++step) {
        before.push_back(PosOf(x));
        Step(w);
    }
    ASSERT_EQ(Trails(w.p), 1);
    const CMsslSmokeParent* h = w.p->pMsslSmokeParentList;
    EXPECT_EQ(x->pCMsslSmokeParent, h);
    EXPECT_EQ(h->Alpha, 1.0f) << "held opaque while the missile flies";
    EXPECT_TRUE(h->Pos == before.back()) << "on the missile";
    ASSERT_EQ(Puffs(h), 3);
    const int dropped[3] = {17, 9, 1};  // newest first
    const CMsslSmoke* s = h->pOlder;
    for (int k = 0; k < 3; ++k, s = s->pOlder) {
        EXPECT_TRUE(s->Pos == before[dropped[k] - 1]) << "puff of step " << dropped[k];
        EXPECT_FLOAT_EQ(s->Alpha, 1.0f - 0.01f * float(20 - dropped[k])) << "puff of step " << dropped[k];
    }
}

// While the missile flies the oldest puffs fade out and are trimmed, never two in one step, so
// the trail keeps a bounded length with opacity falling towards its old end.
TEST(MsslSmoke, ALongFlightKeepsABoundedTrail) {
    World w;
    FlyingMissile(w, {80000, 3000, 20000});
    int last = 0;
    for (int step = 1; step <= 500; ++step) {
        Step(w);
        const CMsslSmokeParent* h = w.p->pMsslSmokeParentList;
        ASSERT_NE(h, nullptr);
        const int n = Puffs(h);
        EXPECT_GE(n, last - 1) << "step " << step << ": at most one puff leaves a step";
        last = n;
        if (step > 200) {
            EXPECT_GE(n, 12) << step;
            EXPECT_LE(n, 15) << step;
        }
        float before = h->Alpha;
        for (const CMsslSmoke* s = h->pOlder; s; s = s->pOlder) {
            EXPECT_LE(s->Alpha, before);
            before = s->Alpha;
        }
    }
}

// After its missile is gone the trail fades: a puff reaches 0 after 101 steps; the oldest goes
// once it and its neighbour are both out; the trail goes in the step its head and last puff
// are both out.
TEST(MsslSmoke, AnOrphanedTrailIsTrimmedThenDeleted) {
    World w;
    CWeapon* x = FlyingMissile(w, {80000, 3000, 60000});
    for (int step = 1; step <= 20; ++step) Step(w);
    Release_CWeapon(w.p, x);  // puffs of steps 1, 9 and 17; head fed last in step 20
    const struct {
        int through;  // last step with this many puffs
        int puffs;
    } phases[] = {{109, 3}, {117, 2}, {120, 1}};
    int step = 20;
    for (const auto& ph : phases) {
        while (step < ph.through) {
            Step(w);
            ++step;
            ASSERT_EQ(Trails(w.p), 1) << "step " << step;
            EXPECT_EQ(Puffs(w.p->pMsslSmokeParentList), ph.puffs) << "step " << step;
        }
    }
    EXPECT_GT(w.p->pMsslSmokeParentList->Alpha, 0.0f);
    Step(w);  // step 121: the head's 101st fade
    EXPECT_EQ(w.p->pMsslSmokeParentList, nullptr);
}

// However many puffs have faded out, the chain loses only its oldest one a step, and keeps the
// rest in their order.
TEST(MsslSmoke, NeverTwoPuffsInOneStep) {
    World w;
    CWeapon m;
    Initialize_CMsslSmokeParent(w.p, &m);
    CMsslSmokeParent* h = m.pCMsslSmokeParent;
    for (int i = 0; i < 4; ++i) Initialize_CMsslSmoke(w.p, h);
    std::vector<const CMsslSmoke*> chain;
    for (CMsslSmoke* s = h->pOlder; s; s = s->pOlder) {
        s->Alpha = 0.0f;
        s->Pos.z = float(chain.size());
        chain.push_back(s);
    }
    ASSERT_EQ(chain.size(), 5u);
    h->Alpha = 0.5f;
    for (int step = 1; step <= 4; ++step) {
        Movement_CMsslSmoke_All(nullptr, w.p, w.a);
        ASSERT_EQ(Puffs(h), 5 - step) << "step " << step;
        const CMsslSmoke* s = h->pOlder;
        for (int k = 0; k < 5 - step; ++k, s = s->pOlder) EXPECT_EQ(s, chain[k]) << "step " << step;
    }
    // The last puff stays with its head until the head too has faded out.
    for (int step = 5; step < 50; ++step) Movement_CMsslSmoke_All(nullptr, w.p, w.a);
    ASSERT_EQ(Trails(w.p), 1);
    EXPECT_EQ(Puffs(h), 1);
}

TEST(MsslSmoke, AFadedTrailLeavesTheListAtTheHeadInTheMiddleOrAtTheTail) {
    for (int dying = 0; dying < 3; ++dying) {
        World w;
        CWeapon missiles[3];
        std::vector<CMsslSmokeParent*> trails;
        for (CWeapon& m : missiles) {
            Initialize_CMsslSmokeParent(w.p, &m);
            trails.push_back(m.pCMsslSmokeParent);
        }
        // One step from the end: the head and its only puff.
        trails[dying]->Alpha = 0.005f;
        trails[dying]->pOlder->Alpha = 0.005f;
        Movement_CMsslSmoke_All(nullptr, w.p, w.a);
        trails.erase(trails.begin() + dying);
        std::vector<CMsslSmokeParent*> left;
        const CMsslSmokeParent* prev = nullptr;
        for (CMsslSmokeParent* h = w.p->pMsslSmokeParentList; h; prev = h, h = h->pNext) {
            EXPECT_EQ(h->pPrev, prev) << dying;
            left.push_back(h);
        }
        EXPECT_EQ(left, trails) << "trail " << dying << " deleted";
    }
}

// Releasing every trail (the mission's release) leaves no missile pointing at a freed one;
// releasing only the puffs keeps the trails, which then go once their heads fade.
TEST(MsslSmoke, Releases) {
    World w;
    CWeapon* x = FlyingMissile(w, {80000, 3000, 60000});
    for (int step = 1; step <= 30; ++step) Step(w);
    ASSERT_NE(x->pCMsslSmokeParent, nullptr);
    Release_CMsslSmoke_All(w.p);
    ASSERT_EQ(Trails(w.p), 1);
    EXPECT_EQ(Puffs(w.p->pMsslSmokeParentList), 0);
    Release_CMsslSmokeParent_All(w.p);
    EXPECT_EQ(w.p->pMsslSmokeParentList, nullptr);
    EXPECT_EQ(x->pCMsslSmokeParent, nullptr);
    Step(w);  // the missile starts a new trail
    EXPECT_EQ(Trails(w.p), 1);
    EXPECT_EQ(x->pCMsslSmokeParent, w.p->pMsslSmokeParentList);
}

TEST(MsslSmoke, TheStateHashSeesTheTrails) {
    World w;
    CWeapon m;
    const uint64_t none = Simulation_StateHash(w.p, w.a);
    Initialize_CMsslSmokeParent(w.p, &m);
    const uint32_t state = Random_State();
    const uint64_t one = Simulation_StateHash(w.p, w.a);
    EXPECT_NE(one, none);
    Movement_CMsslSmoke_All(nullptr, w.p, w.a);
    ASSERT_EQ(Random_State(), state) << "the fade draws nothing: only the trail differs";
    EXPECT_NE(Simulation_StateHash(w.p, w.a), one);
}

// --- drawing ---

// Puts the camera at eye looking at target (up +y) with the field of view; the view matrix.
dx::Matrix LookFrom(nowarea* a, dx::Vec3 eye, dx::Vec3 target, float fov) {
    a->FieldOfView = fov;
    a->CameraEye = eye;
    a->CameraTarget = target;
    a->CameraUp = dx::Vec3{0, 1, 0};
    return dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp);
}

// The ribbon: one quad per point, from the point before it; corners at each end across the
// line of sight, half-width (1.21 − opacity) × 2, grey at the end's opacity.
TEST(MsslSmokeDraw, RibbonQuadsFromTheHeadDownTheChain) {
    World w;
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    const uint32_t px[4] = {0xFFC0C0C0u, 0xFFC0C0C0u, 0xFFC0C0C0u, 0xFFC0C0C0u};
    const uint32_t* lv[1] = {px};
    gfx::TextureData td;
    td.Width = td.Height = 2;
    td.Pixels = lv;
    w.a->BattleTexture[14] = device->CreateTexture(td);
    const dx::Matrix view = LookFrom(w.a, {-40, 30, -60}, {0, 0, 10}, 0.5f);

    // Head at the missile, then puffs older and older along +z.
    CWeapon m;
    Initialize_CMsslSmokeParent(w.p, &m);
    CMsslSmokeParent* h = m.pCMsslSmokeParent;
    h->pOlder->Pos = dx::Vec3{0, 0, 40};
    h->pOlder->Alpha = 0.0f;
    h->Pos = dx::Vec3{0, 0, 20};
    Initialize_CMsslSmoke(w.p, h);
    h->pOlder->Alpha = 0.5f;
    h->Pos = dx::Vec3{0, 2, 0};
    h->Alpha = 1.0f;
    const struct {
        dx::Vec3 pos;
        float alpha;
    } points[3] = {{{0, 2, 0}, 1.0f}, {{0, 0, 20}, 0.5f}, {{0, 0, 40}, 0.0f}};

    device->SetFVF(gfx::FVF_MESH);
    device->SetRenderState(gfx::RS::CullMode, gfx::CULL_CCW);
    v2draws::Recording rec;
    Render_MsslSmoke(device.get(), &view, w.p, w.a);
    EXPECT_EQ(device->GetRenderState(gfx::RS::CullMode), gfx::CULL_NONE) << "left so for the frame";
    const std::vector<v2draws::Draw> draws = v2draws::Recorded();
    ASSERT_EQ(draws.size(), 3u) << "the head's own segment, then one per puff";

    const dx::Vec3 look = dx::Vec3Normalize(w.a->CameraTarget - w.a->CameraEye);
    const dx::Matrix identity = dx::MatrixIdentity();
    const dx::Matrix projection = dx::MatrixPerspectiveFovLH(0.5f, 4.0f / 3.0f, 1.0f, 8500.0f);
    for (int k = 0; k < 3; ++k) {
        const v2draws::Draw& d = draws[k];
        EXPECT_EQ(d.r->prim, gfx::Primitive::TriangleFan);
        EXPECT_EQ(d.r->primCount, 2u);
        EXPECT_EQ(std::memcmp(&d.r->world, &identity, sizeof identity), 0);
        EXPECT_EQ(std::memcmp(&d.r->view, &view, sizeof view), 0);
        EXPECT_EQ(std::memcmp(&d.r->projection, &projection, sizeof projection), 0);
        EXPECT_EQ(d.r->texture[0], w.a->BattleTexture[14]->Id());
        EXPECT_EQ(d.RS(gfx::RS::CullMode), gfx::CULL_NONE);
        // Segment k runs from point max(k − 1, 0) to point k.
        const auto& B = points[k == 0 ? 0 : k - 1];
        const auto& P = points[k];
        const dx::Vec3 mb = (v2draws::At(d.v[0]) + v2draws::At(d.v[1])) * 0.5f;
        const dx::Vec3 mp = (v2draws::At(d.v[2]) + v2draws::At(d.v[3])) * 0.5f;
        EXPECT_NEAR(dx::Vec3Length(mb - B.pos), 0.0f, 1e-4f) << k;
        EXPECT_NEAR(dx::Vec3Length(mp - P.pos), 0.0f, 1e-4f) << k;
        const dx::Vec3 acrossB = v2draws::At(d.v[1]) - v2draws::At(d.v[0]);
        const dx::Vec3 acrossP = v2draws::At(d.v[2]) - v2draws::At(d.v[3]);
        EXPECT_NEAR(dx::Vec3Length(acrossB) / 2, (1.21f - B.alpha) * 2, 1e-4f) << k;
        EXPECT_NEAR(dx::Vec3Length(acrossP) / 2, (1.21f - P.alpha) * 2, 1e-4f) << k;
        // Across the view and across the line of sight to the point.
        EXPECT_NEAR(dx::Vec3Dot(acrossP, look), 0.0f, 1e-4f);
        EXPECT_NEAR(dx::Vec3Dot(acrossP, dx::Vec3Normalize(P.pos - w.a->CameraEye)), 0.0f, 1e-4f);
        const uint32_t cb = dx::ColorValue(0.6f, 0.6f, 0.6f, B.alpha);
        const uint32_t cp = dx::ColorValue(0.6f, 0.6f, 0.6f, P.alpha);
        const float uv[4][2] = {{0, 0.2f}, {1, 0.2f}, {1, 0.8f}, {0, 0.8f}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(d.v[i].color, i < 2 ? cb : cp) << k << " corner " << i;
            EXPECT_EQ(d.v[i].u, uv[i][0]);
            EXPECT_EQ(d.v[i].v, uv[i][1]);
        }
    }
    w.a->BattleTexture[14]->Release();
    w.a->BattleTexture[14] = nullptr;
}

// Segments that pass close to the eye fade out: the viewed plane overtakes every puff of its
// own missile a pylon's length away, and such a segment would cover the screen.
TEST(MsslSmokeDraw, SegmentsNearTheEyeFadeOut) {
    const dx::Vec3 eye{0, 0, 0};
    const struct {
        const char* what;
        dx::Vec3 from, to;
        float want;
    } cases[] = {
        {"passing the eye a pylon's length away", {3, -2, -90}, {3, -2, 90}, 0.0f},
        {"passing at 10 units", {10, 0, -90}, {10, 0, 90}, 0.0f},
        {"passing at 35 units", {0, 35, -90}, {0, 35, 90}, 0.5f},
        {"passing at 60 units", {-60, 0, -90}, {-60, 0, 90}, 1.0f},
        {"far away", {500, 0, 900}, {500, 0, 1100}, 1.0f},
        {"starting 22.5 units ahead", {0, 0, 22.5f}, {0, 0, 200}, 0.25f},
        {"one point 35 units off", {35, 0, 0}, {35, 0, 0}, 0.5f},
    };
    for (const auto& k : cases) {
        EXPECT_NEAR(MsslSmokeNearEyeFade(eye, k.from, k.to), k.want, 1e-4f) << k.what;
        EXPECT_NEAR(MsslSmokeNearEyeFade(eye, k.to, k.from), k.want, 1e-4f) << k.what << ", reversed";
    }

    // Drawn: the segment through the eye adds nothing, the one far ahead keeps its opacity.
    World w;
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    const dx::Matrix view = LookFrom(w.a, eye, {0, 0, 100}, 0.7853982f);
    CWeapon m;
    Initialize_CMsslSmokeParent(w.p, &m);
    CMsslSmokeParent* h = m.pCMsslSmokeParent;
    h->pOlder->Pos = dx::Vec3{3, -2, -60};  // dropped at the pylon, now behind the eye
    h->pOlder->Alpha = 0.8f;
    h->Pos = dx::Vec3{3, -2, 120};
    Initialize_CMsslSmoke(w.p, h);
    h->pOlder->Alpha = 0.9f;
    h->Pos = dx::Vec3{3, -2, 300};
    v2draws::Recording rec;
    Render_MsslSmoke(device.get(), &view, w.p, w.a);
    const std::vector<v2draws::Draw> draws = v2draws::Recorded();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[1].v[0].color, dx::ColorValue(0.6f, 0.6f, 0.6f, 1.0f)) << "ahead: as it is";
    EXPECT_EQ(draws[1].v[2].color, dx::ColorValue(0.6f, 0.6f, 0.6f, 0.9f)) << "ahead: as it is";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(draws[2].v[i].color >> 24, 0u) << "through the eye: corner " << i;
}

}  // namespace
