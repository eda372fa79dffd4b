// The planes' decorations on the headless device: navigation lights at the wing tips of the
// planes drawn this frame, afterburner flames by engine output with their flicker from the
// shared generator, vapour ribbons from the posture history, and the states each pass sets
// and gives back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/objects.h"
#include "combat_world.h"
#include "core/kinds.h"
#include "render/lights_draw.h"
#include "vertex2_draws.h"

namespace {

using v2draws::At;

bool Near(dx::Vec3 a, dx::Vec3 b, float tol = 1e-3f) { return dx::Vec3Length(a - b) <= tol; }
bool Same(const dx::Matrix& a, const dx::Matrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

gfx::Texture* Texture(gfx::Device* d, uint32_t argb) {
    const uint32_t px[4] = {argb, argb, argb, argb};
    const uint32_t* lv[1] = {px};
    gfx::TextureData t;
    t.Width = t.Height = 2;
    t.Pixels = lv;
    return d->CreateTexture(t);
}

struct Lights : ::testing::Test {
    flightworld::World w;
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    gfx::Device* d = device.get();
    STPlaneKindDiffSt kind{};
    dx::Matrix view;

    void SetUp() override {
        w.a->BattleTexture[1] = Texture(d, 0xFFFFFFFFu);   // LightC
        w.a->BattleTexture[17] = Texture(d, 0xFFFFC080u);  // Burner
        w.a->FieldOfView = 0.6f;
        w.a->CameraMode = 1;
        w.a->CameraEye = dx::Vec3{1000, 520, 940};
        w.a->CameraTarget = dx::Vec3{1000, 500, 1000};
        w.a->CameraUp = dx::Vec3{0, 1, 0};
        view = dx::MatrixLookAtLH(w.a->CameraEye, w.a->CameraTarget, w.a->CameraUp);
        kind = *STPlaneKindDiffSt_Find(w.p, 2);
        kind.WingTipPos = dx::Vec3{6.5f, 0.3f, -4.0f};
        kind.BurnerPos = dx::Vec3{0.0f, 0.2f, -8.0f};
    }
    void TearDown() override {
        for (int t : {1, 17}) {
            w.a->BattleTexture[t]->Release();
            w.a->BattleTexture[t] = nullptr;
        }
    }

    // A plane of the test kind at `pos` heading along `front`.
    CPlane* Plane(dx::Vec3 pos, dx::Vec3 front = {0, 0, 1}, int visible = 1) {
        CPlane* c = w.Plane(5, 2, pos, front, 6.0f);
        c->pKind = &kind;
        c->Visible = visible;
        return c;
    }
    dx::Matrix Projection(float farPlane) const {
        return dx::MatrixPerspectiveFovLH(0.6f, 4.0f / 3.0f, 1.0f, farPlane);
    }
};

// --- navigation lights ---

// Blue on the right wing tip, red on the left, each a camera-facing square of half-size 0.7
// with the whole light texture, only for planes drawn this frame.
TEST_F(Lights, TwoLightsOnTheWingTipsOfEveryPlaneDrawn) {
    const struct {
        const char* what;
        dx::Vec3 front;
        dx::Vec3 right, left;  // where the lights must be
    } cases[] = {
        {"heading north", {0, 0, 1}, {1006.5f, 500.3f, 996.0f}, {993.5f, 500.3f, 996.0f}},
        // heading east the right wing points south
        {"heading east", {1, 0, 0}, {996.0f, 500.3f, 993.5f}, {996.0f, 500.3f, 1006.5f}},
    };
    for (const auto& c : cases) {
        Release_CPlane_All(w.p, w.a);
        Plane({1000, 500, 1000}, c.front, 1);
        Plane({1500, 500, 1000}, c.front, 0);  // not drawn this frame: no lights
        d->SetRenderState(gfx::RS::Lighting, 1);
        v2draws::Recording rec;
        Render_PlaneLight_All(d, &view, w.p, w.a);
        const std::vector<v2draws::Draw> draws = v2draws::Recorded();
        ASSERT_EQ(draws.size(), 2u) << c.what;
        const dx::Vec3 at[2] = {c.right, c.left};
        const uint32_t colour[2] = {dx::ColorValue(0.1f, 0.1f, 1.0f, 1.0f), dx::ColorValue(1.0f, 0.1f, 0.1f, 1.0f)};
        for (int k = 0; k < 2; ++k) {
            const v2draws::Draw& e = draws[k];
            const dx::Matrix& m = e.r->world;
            EXPECT_TRUE(Near({m.m[3][0], m.m[3][1], m.m[3][2]}, at[k])) << c.what << " light " << k;
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col)
                    EXPECT_EQ(m.m[r][col], view.m[col][r]) << "faces the camera";
            EXPECT_TRUE(Same(e.r->view, view));
            EXPECT_TRUE(Same(e.r->projection, Projection(9999000.0f)));
            EXPECT_EQ(e.r->texture[0], w.a->BattleTexture[1]->Id());
            EXPECT_EQ(e.r->prim, gfx::Primitive::TriangleFan);
            ASSERT_EQ(e.v.size(), 4u);
            const float q[4][4] = {{-0.7f, 0.7f, 0, 0}, {0.7f, 0.7f, 1, 0}, {0.7f, -0.7f, 1, 1}, {-0.7f, -0.7f, 0, 1}};
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(e.v[i].x, q[i][0]);
                EXPECT_EQ(e.v[i].y, q[i][1]);
                EXPECT_EQ(e.v[i].z, 0.0f);
                EXPECT_EQ(e.v[i].u, q[i][2]);
                EXPECT_EQ(e.v[i].v, q[i][3]);
                EXPECT_EQ(e.v[i].color, colour[k]) << c.what << " light " << k;
            }
            EXPECT_EQ(e.RS(gfx::RS::Lighting), 0u);
            EXPECT_EQ(e.RS(gfx::RS::ZWriteEnable), 0u);
            EXPECT_EQ(e.RS(gfx::RS::SrcBlend), gfx::BLEND_SRCALPHA);
            EXPECT_EQ(e.RS(gfx::RS::DestBlend), gfx::BLEND_DESTALPHA);
        }
        EXPECT_EQ(d->GetRenderState(gfx::RS::ZWriteEnable), 1u);
        EXPECT_EQ(d->GetRenderState(gfx::RS::DestBlend), gfx::BLEND_INVSRCALPHA);
        EXPECT_EQ(d->GetRenderState(gfx::RS::Lighting), 0u) << "lighting stays off";
    }
}

// --- afterburners ---

// Nothing up to 60 % output; 80 % gives half the flame, 100 % the whole: half width 1.5k,
// length 5k, opacity 0.6k, the tip jittered on all three axes by one draw.
TEST_F(Lights, TheFlameGrowsWithEngineOutput) {
    const struct {
        float output;
        float w, len, alpha;
    } cases[] = {{30, 0, 0, 0}, {60, 0, 0, 0}, {80, 0.75f, 2.5f, 0.3f}, {100, 1.5f, 5.0f, 0.6f}};
    w.p->pViewPlane = Plane({0, 3000, 0});
    w.p->pViewPlane->pKind = nullptr;  // no flame of its own
    CPlane* c = Plane({1000, 500, 1000});
    for (const auto& cs : cases) {
        c->EngineOutput = cs.output;
        const uint32_t seed = 1000 + static_cast<uint32_t>(cs.output);
        Random_Seed(seed);
        v2draws::Recording rec;
        Render_BurnerAll(d, &view, w.p, w.a);
        const float j = static_cast<float>(combat::ValueAfterSeed(seed) % 100 - 50) / 400.0f;
        EXPECT_EQ(Random_State(), flightworld::Advanced(seed, 1)) << "one number per nozzle drawn";
        const std::vector<v2draws::Draw> draws = v2draws::Recorded();
        ASSERT_EQ(draws.size(), 2u) << cs.output << ": drawn even when it shows nothing";
        const dx::Vec3 G{1000, 500.2f, 992};  // the nozzle in the world (heading north)
        const dx::Vec3 tip = G + dx::Vec3{j, j, j - cs.len};
        const dx::Vec3 ends[2][2] = {{G + dx::Vec3{cs.w, 0, 0}, G - dx::Vec3{cs.w, 0, 0}},
                                     {G + dx::Vec3{0, cs.w, 0}, G - dx::Vec3{0, cs.w, 0}}};
        for (int k = 0; k < 2; ++k) {
            const v2draws::Draw& e = draws[k];
            EXPECT_EQ(e.r->prim, gfx::Primitive::TriangleFan);
            EXPECT_EQ(e.r->primCount, 1u);
            ASSERT_EQ(e.v.size(), 3u);
            EXPECT_TRUE(Near(At(e.v[0]), ends[k][0])) << cs.output << " triangle " << k;
            EXPECT_TRUE(Near(At(e.v[1]), ends[k][1])) << cs.output << " triangle " << k;
            EXPECT_TRUE(Near(At(e.v[2]), tip)) << cs.output << " triangle " << k;
            const float uv[3][2] = {{0, 0}, {1, 0}, {0.5f, 1}};
            for (int i = 0; i < 3; ++i) {
                // White at opacity 0.6k (k itself carries the rounding of 0.01 × output).
                EXPECT_EQ(e.v[i].color & 0xFFFFFFu, 0xFFFFFFu);
                EXPECT_NEAR(double(e.v[i].color >> 24), cs.alpha * 255.0, 1.0) << cs.output;
                EXPECT_EQ(e.v[i].u, uv[i][0]);
                EXPECT_EQ(e.v[i].v, uv[i][1]);
            }
            EXPECT_TRUE(Same(e.r->world, dx::MatrixIdentity()));
            EXPECT_TRUE(Same(e.r->projection, Projection(5000.0f)));
            EXPECT_EQ(e.r->texture[0], w.a->BattleTexture[17]->Id());
            EXPECT_EQ(e.RS(gfx::RS::CullMode), gfx::CULL_NONE);
            EXPECT_EQ(e.RS(gfx::RS::Lighting), 0u);
            EXPECT_EQ(e.RS(gfx::RS::ZWriteEnable), 0u);
            EXPECT_EQ(e.RS(gfx::RS::DestBlend), gfx::BLEND_DESTALPHA);
        }
        EXPECT_EQ(d->GetRenderState(gfx::RS::ZWriteEnable), 1u);
        EXPECT_EQ(d->GetRenderState(gfx::RS::DestBlend), gfx::BLEND_INVSRCALPHA);
        EXPECT_EQ(d->GetRenderState(gfx::RS::CullMode), gfx::CULL_CCW);
    }
}

// Which planes get flames and how many: the nozzles of the kind, the distance to the viewed
// plane, the cockpit view; never the Visible flag or the damage. Each flame drawn takes one
// number, and only those.
TEST_F(Lights, WhichNozzlesFlame) {
    const struct {
        const char* what;
        dx::Vec3 burner;
        dx::Vec3 pos;
        bool isViewed;
        int cameraMode, phase;
        int visible;
        float damage;
        int flames;
    } cases[] = {
        {"one nozzle on the centre line", {0, 0.2f, -8}, {1000, 500, 1000}, false, 1, 0, 1, 0, 1},
        {"two nozzles", {1.2f, 0.2f, -8}, {1000, 500, 1000}, false, 1, 0, 1, 0, 2},
        {"no afterburner", {NO_BURNER, NO_BURNER, NO_BURNER}, {1000, 500, 1000}, false, 1, 0, 1, 0, 0},
        {"3000 from the viewed plane", {0, 0.2f, -8}, {3000, 3000, 0}, false, 1, 0, 1, 0, 1},
        {"beyond 3000", {0, 0.2f, -8}, {3001, 3000, 0}, false, 1, 0, 1, 0, 0},
        {"not drawn this frame, still near", {1.2f, 0.2f, -8}, {1000, 500, 1000}, false, 1, 0, 0, 0, 2},
        {"destroyed", {0, 0.2f, -8}, {1000, 500, 1000}, false, 1, 0, 1, 100, 1},
        {"the viewed plane in the chase view", {1.2f, 0.2f, -8}, {0, 3000, 0}, true, 1, 0, 1, 0, 2},
        {"the viewed plane in the cockpit", {1.2f, 0.2f, -8}, {0, 3000, 0}, true, 0, 0, 1, 0, 0},
        {"the cockpit after the mission", {1.2f, 0.2f, -8}, {0, 3000, 0}, true, 0, 30050, 1, 0, 0},
    };
    for (const auto& c : cases) {
        Release_CPlane_All(w.p, w.a);
        kind.BurnerPos = c.burner;
        CPlane* viewed = Plane({0, 3000, 0});
        viewed->pKind = nullptr;  // the viewed plane itself has no nozzles unless it is the case
        w.p->pViewPlane = viewed;
        CPlane* pl = c.isViewed ? viewed : Plane(c.pos);
        pl->pKind = &kind;
        pl->EngineOutput = 100;
        pl->Visible = c.visible;
        pl->Damage = c.damage;
        w.a->CameraMode = c.cameraMode;
        w.a->PhaseNo = c.phase;
        Random_Seed(7);
        v2draws::Recording rec;
        Render_BurnerAll(d, &view, w.p, w.a);
        const std::vector<v2draws::Draw> draws = v2draws::Recorded();
        EXPECT_EQ(draws.size(), size_t(2 * c.flames)) << c.what;
        EXPECT_EQ(Random_State(), flightworld::Advanced(7, c.flames)) << c.what;
        if (c.flames == 2 && draws.size() == 4) {
            // The second flame mirrors the first across the plane's centre line.
            const float x0 = (draws[0].v[0].x + draws[0].v[1].x) / 2, x1 = (draws[2].v[0].x + draws[2].v[1].x) / 2;
            const float cx = pl->WorldMatrix.m[3][0];
            EXPECT_NEAR(x0 - cx, 1.2f, 1e-3f) << c.what;
            EXPECT_NEAR(x1 - cx, -1.2f, 1e-3f) << c.what;
        }
    }
}

// --- vapour trails ---

// Ten segments from each wing tip over the last eleven postures, each quad spanning the tip's
// place in two postures, half-width 0.2 along each posture's own right axis, white at the
// posture's vapour strength (negative strengths add nothing); untextured, additive, without
// depth writes, the states given back after every segment.
TEST_F(Lights, VapourRibbonsFollowThePostureHistory) {
    CPlane* c = Plane({1000, 500, 1000});
    Plane({1200, 500, 1000}, {0, 0, 1}, 0);  // not drawn: no vapour
    for (int i = 0; i < POSTURE_HISTORY_COUNT; ++i) {
        // Rolling right as it flew north, 10 units a frame: entry i is i frames ago.
        dx::Matrix m = dx::MatrixRotationZ(0.1f * float(i));
        m.m[3][0] = 1000;
        m.m[3][1] = 500;
        m.m[3][2] = 1000 - 10.0f * float(i);
        c->PostureHistory[i] = m;
        c->PlaneCloudAlpha[i] = 0.8f - 0.07f * float(i) - (i == 3 ? 1.0f : 0.0f);
    }
    d->SetRenderState(gfx::RS::CullMode, gfx::CULL_CCW);
    d->SetTexture(0, w.a->BattleTexture[1]);
    v2draws::Recording rec;
    Render_PlaneCloud(d, &view, w.p, w.a);
    EXPECT_EQ(d->GetRenderState(gfx::RS::CullMode), gfx::CULL_CCW);
    const std::vector<v2draws::Draw> draws = v2draws::Recorded();
    ASSERT_EQ(draws.size(), 20u);
    const dx::Vec3 tips[2] = {kind.WingTipPos, {-kind.WingTipPos.x, kind.WingTipPos.y, kind.WingTipPos.z}};
    auto place = [&](int i, dx::Vec3 q) {
        const dx::Matrix& m = c->PostureHistory[i];
        return dx::Vec3{m.m[3][0] + q.x * m.m[0][0] + q.y * m.m[1][0] + q.z * m.m[2][0],
                        m.m[3][1] + q.x * m.m[0][1] + q.y * m.m[1][1] + q.z * m.m[2][1],
                        m.m[3][2] + q.x * m.m[0][2] + q.y * m.m[1][2] + q.z * m.m[2][2]};
    };
    for (int i = 0; i < 10; ++i)
        for (int side = 0; side < 2; ++side) {
            const v2draws::Draw& e = draws[2 * i + side];
            const dx::Vec3 t = tips[side];
            // The tip moved out by ±0.2 along each posture's right axis.
            const dx::Vec3 want[4] = {place(i, t + dx::Vec3{0.2f, 0, 0}), place(i + 1, t + dx::Vec3{0.2f, 0, 0}),
                                      place(i + 1, t - dx::Vec3{0.2f, 0, 0}), place(i, t - dx::Vec3{0.2f, 0, 0})};
            const float a[4] = {c->PlaneCloudAlpha[i], c->PlaneCloudAlpha[i + 1], c->PlaneCloudAlpha[i + 1],
                                c->PlaneCloudAlpha[i]};
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            ASSERT_EQ(e.v.size(), 4u);
            for (int k = 0; k < 4; ++k) {
                EXPECT_TRUE(Near(At(e.v[k]), want[k])) << "segment " << i << " side " << side << " corner " << k;
                EXPECT_EQ(e.v[k].color, dx::ColorValue(1, 1, 1, a[k])) << "segment " << i << " corner " << k;
                EXPECT_EQ(e.v[k].u, uv[k][0]);
                EXPECT_EQ(e.v[k].v, uv[k][1]);
            }
            EXPECT_EQ(e.r->texture[0], 0u) << "untextured";
            EXPECT_TRUE(Same(e.r->world, dx::MatrixIdentity()));
            EXPECT_TRUE(Same(e.r->projection, Projection(5000.0f)));
            EXPECT_EQ(e.RS(gfx::RS::CullMode), gfx::CULL_NONE);
            EXPECT_EQ(e.RS(gfx::RS::ZWriteEnable), 0u);
            EXPECT_EQ(e.RS(gfx::RS::DestBlend), gfx::BLEND_DESTALPHA);
        }
    EXPECT_EQ(dx::ColorValue(1, 1, 1, c->PlaneCloudAlpha[3]) >> 24, 0u) << "a negative strength adds nothing";
    EXPECT_EQ(d->GetRenderState(gfx::RS::ZWriteEnable), 1u);
    EXPECT_EQ(d->GetRenderState(gfx::RS::DestBlend), gfx::BLEND_INVSRCALPHA);
}

// The replay's ribbon: one colour, the far plane 9999000, and the caller's blending and depth
// writes untouched.
TEST_F(Lights, TheReplaysRibbonKeepsTheCallersStates) {
    dx::Matrix m1 = dx::MatrixIdentity(), m2 = dx::MatrixRotationZ(0.3f);
    m2.m[3][2] = 20;
    d->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_ONE);
    d->SetRenderState(gfx::RS::ZWriteEnable, 1);
    v2draws::Recording rec;
    Render_Belt_AllRender(d, &view, w.a, {0, 0, 0}, m1, {0, 0, 20}, m2, {0, 0, 0}, 50.0f,
                          gfx::ColorValue{0.2f, 0.4f, 1.0f, 0.5f});
    const std::vector<v2draws::Draw> draws = v2draws::Recorded();
    ASSERT_EQ(draws.size(), 1u);
    const v2draws::Draw& e = draws[0];
    EXPECT_TRUE(Same(e.r->projection, Projection(9999000.0f)));
    EXPECT_EQ(e.RS(gfx::RS::DestBlend), gfx::BLEND_ONE);
    EXPECT_EQ(e.RS(gfx::RS::ZWriteEnable), 1u);
    EXPECT_EQ(e.r->texture[0], 0u);
    for (const VERTEX2& v : e.v) EXPECT_EQ(v.color, dx::ColorValue(0.2f, 0.4f, 1.0f, 0.5f));
    EXPECT_TRUE(Near(At(e.v[0]), {50, 0, 0}));
    EXPECT_TRUE(Near(At(e.v[1]), dx::Vec3{m2.m[0][0] * 50, m2.m[0][1] * 50, 20}));
    EXPECT_EQ(d->GetRenderState(gfx::RS::DestBlend), gfx::BLEND_ONE);
}

}  // namespace
