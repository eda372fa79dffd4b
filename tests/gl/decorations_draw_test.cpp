// The decorations of the battle on the real device, with the generated pictures: a plane seen
// from behind shows its blue light on the right of the screen and its red light on the left,
// a flame behind its nozzle at full output only, white vapour from its wing tips only where
// the vapour is strong, and debris and a missile's smoke ribbon where they project (each kept
// by the culling of the pass that draws it).
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "battle/debris.h"
#include "battle/missile_smoke.h"
#include "core/objects.h"
#include "core/graphics.h"
#include "core/kinds.h"
#include "gl_fixture.h"
#include "render/lights_draw.h"
#include "records/vertex_formats.h"

namespace {

constexpr uint32_t kNight = 0xFF182030u;
const gltest::Rgb kNightRgb{0x18, 0x20, 0x30};

class DecorationsGl : public gltest::GlTest {
protected:
    void TearDown() override {
        if (p) {
            Release_CMsslSmokeParent_All(p);
            Release_Fragment_Fire_Smoke_All(p);
            p->pPlaneList = nullptr;
            p->pViewPlane = nullptr;
            FreeDx(p, a, sky, rhw);
            ReleaseRunBuffers(p, a, sky, rhw);
            MainSystem_Destroy(p);
            nowarea_Destroy(a);
        }
        pDevice = nullptr;
        gltest::GlTest::TearDown();
    }

    // The battle textures as the game loads them; a plane 20 above the ground heading north
    // with its wing tips 6.5 to each side; the eye behind it and a little above.
    void Prepare() {
        ASSERT_EQ(chdir(TIRVANE_DATA), 0) << "no data tree at " TIRVANE_DATA;
        pDevice = D();
        p = MainSystem_Create();
        a = nowarea_Create();
        areasettings(a);
        ASSERT_EQ(InitFVF(p, a, &db, sky, rhw), 0);
        for (int t : {1, 14, 17}) ASSERT_NE(a->BattleTexture[t], nullptr) << "battle texture " << t;
        kind.WingTipPos = dx::Vec3{6.5f, 0.0f, -1.0f};
        kind.BurnerPos = dx::Vec3{0.0f, 0.0f, -8.0f};
        plane.pKind = &kind;
        plane.SetPositionAndPosture({0, 0, 1}, {0, 1, 0}, planePos);
        for (int i = 0; i < POSTURE_HISTORY_COUNT; ++i) {
            plane.PostureHistory[i] = plane.WorldMatrix;
            plane.PostureHistory[i].m[3][2] -= 10.0f * float(i);  // 10 units a frame northwards
        }
        plane.Visible = 1;
        p->pPlaneList = &plane;
        p->pViewPlane = &plane;
        p->MainFlag = 1000;
        a->CameraMode = 1;
        a->CameraEye = dx::Vec3{0, 26, -32};
        a->CameraTarget = dx::Vec3{0, 20, 0};
        a->CameraUp = dx::Vec3{0, 1, 0};
        view = dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp);
    }

    // The states of the battle frame around its object passes: depth on after a depth clear,
    // counter-clockwise culling, lighting on; then `draw`.
    template <typename F>
    void Frame(F draw) {
        D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, kNight, 1.0f, 0);
        ASSERT_EQ(D()->BeginScene(), gfx::OK);
        D()->SetRenderState(gfx::RS::ZEnable, 1);
        D()->SetRenderState(gfx::RS::CullMode, gfx::CULL_CCW);
        D()->SetRenderState(gfx::RS::Lighting, 1);
        D()->SetSamplerState(0, gfx::SS::MinFilter, gfx::TEXF_LINEAR);
        D()->SetSamplerState(0, gfx::SS::MagFilter, gfx::TEXF_LINEAR);
        draw();
        D()->EndScene();
    }

    dx::Vec3 Project(dx::Vec3 v, float fov = 0.7853982f) {
        return dx::Vec3Project(v, D()->GetViewport(), dx::MatrixPerspectiveFovLH(fov, 4.0f / 3.0f, 1.0f, 5000.0f),
                               view, dx::MatrixIdentity());
    }
    gltest::Rgb At(dx::Vec3 s) { return gltest::RgbOf(Pixel(int(s.x), int(s.y))); }

    void Shot(const char* name) {
        if (const char* dir = std::getenv("TIRVANE_TEST_SHOTS"))
            gldebug::SaveBackBuffer(D(), std::string(dir) + "/" + name);
    }

    MainSystem* p = nullptr;
    nowarea* a = nullptr;
    DB_Status db{};
    twodimpic sky[4] = {};
    twodimpicRHW rhw[5] = {};
    STPlaneKindDiffSt kind{};
    CPlane plane;
    dx::Matrix view;
    const dx::Vec3 planePos{0, 20, 0};
};

TEST_F(DecorationsGl, BlueLightOnTheRightRedOnTheLeftSeenFromBehind) {
    if (!D()) return;
    Prepare();
    if (HasFatalFailure()) return;
    Frame([&] { Render_PlaneLight_All(D(), &view, p, a); });
    Shot("decorations_lights.png");
    const dx::Vec3 right = Project({6.5f, 20, -1}), left = Project({-6.5f, 20, -1});
    ASSERT_GT(right.x, left.x + 100) << "the right wing tip on the right of the screen";
    const gltest::Rgb r = At(right), l = At(left);
    EXPECT_GT(r.b, r.r + 80) << "blue light (" << r.r << ", " << r.g << ", " << r.b << ")";
    EXPECT_GT(l.r, l.b + 60) << "red light (" << l.r << ", " << l.g << ", " << l.b << ")";
    EXPECT_TRUE(gltest::Near(Pixel(320, int(right.y)), kNightRgb, 2)) << "nothing between the tips";
}

TEST_F(DecorationsGl, AFlameBehindTheNozzleAtFullOutputOnly) {
    if (!D()) return;
    Prepare();
    if (HasFatalFailure()) return;
    // Halfway from the nozzle to the flame's tip, 2.5 behind it.
    const dx::Vec3 mid = Project({0, 20, -10.5f});
    const struct {
        float output;
        bool flame;
    } cases[] = {{100, true}, {60, false}};
    for (const auto& c : cases) {
        plane.EngineOutput = c.output;
        Frame([&] { Render_BurnerAll(D(), &view, p, a); });
        const gltest::Rgb m = At(mid);
        if (c.flame) {
            Shot("decorations_burner.png");
            EXPECT_GT(m.r, kNightRgb.r + 60) << "flame (" << m.r << ", " << m.g << ", " << m.b << ")";
        } else {
            EXPECT_TRUE(gltest::Near(Pixel(int(mid.x), int(mid.y)), kNightRgb, 2)) << "no flame at 60 %";
        }
    }
    // The viewed plane seen from its own cockpit has none.
    plane.EngineOutput = 100;
    a->CameraMode = 0;
    Frame([&] { Render_BurnerAll(D(), &view, p, a); });
    EXPECT_TRUE(gltest::Near(Pixel(int(mid.x), int(mid.y)), kNightRgb, 2));
}

TEST_F(DecorationsGl, VapourFromTheWingTipsWhereItIsStrong) {
    if (!D()) return;
    Prepare();
    if (HasFatalFailure()) return;
    // Between the first two postures of the right wing tip.
    const dx::Vec3 mid = Project({6.5f, 20, -6});
    for (float strength : {1.0f, 0.0f}) {
        for (float& s : plane.PlaneCloudAlpha) s = strength;
        // After the flames and the lights, as in the battle frame (they leave lighting off).
        Frame([&] {
            Render_BurnerAll(D(), &view, p, a);
            Render_PlaneLight_All(D(), &view, p, a);
            Render_PlaneCloud(D(), &view, p, a);
        });
        const gltest::Rgb m = At(mid);
        if (strength > 0) {
            Shot("decorations_vapour.png");
            EXPECT_GT(m.r, 200) << "white vapour (" << m.r << ", " << m.g << ", " << m.b << ")";
            EXPECT_GT(m.b, 200);
        } else {
            EXPECT_TRUE(gltest::Near(Pixel(int(mid.x), int(mid.y)), kNightRgb, 2)) << "drawn but adds nothing";
        }
    }
}

// Debris squares (culled counter-clockwise like the frame draws them) and a smoke ribbon (no
// culling) with the cloud texture, additive: lighter where they project, the background
// elsewhere.
TEST_F(DecorationsGl, DebrisAndASmokeRibbonWhereTheyProject) {
    if (!D()) return;
    Prepare();
    if (HasFatalFailure()) return;
    const dx::Vec3 fire{-4, 22, 4}, trailFrom{4, 20, 0}, trailTo{4, 20, 30};
    Initialize_Fragment_Fire(p, fire);
    p->pFragmentFireList->Alpha = p->pFragmentFireList->Col.a = 0.7f;
    CWeapon missile;
    missile.WorldMatrix.m[3][0] = trailTo.x;
    missile.WorldMatrix.m[3][1] = trailTo.y;
    missile.WorldMatrix.m[3][2] = trailTo.z;
    Initialize_CMsslSmokeParent(p, &missile);
    CMsslSmokeParent* h = missile.pCMsslSmokeParent;
    h->Pos = trailFrom;  // the head has flown on; the puff stays where it was dropped
    Frame([&] {
        D()->SetRenderState(gfx::RS::Lighting, 0);
        D()->SetRenderState(gfx::RS::ZWriteEnable, 0);
        D()->SetRenderState(gfx::RS::SrcBlend, gfx::BLEND_SRCALPHA);
        D()->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_DESTALPHA);
        D()->SetFVF(gfx::FVF_VERTEX2);
        D()->SetTexture(0, a->BattleTexture[14]);
        Render_Fragment_Fire(D(), &view, p);
        Render_MsslSmoke(D(), &view, p, a);
        D()->SetRenderState(gfx::RS::ZWriteEnable, 1);
        D()->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_INVSRCALPHA);
    });
    Shot("decorations_debris_smoke.png");
    const gltest::Rgb f = At(Project(fire));
    EXPECT_GT(f.r, kNightRgb.r + 60) << "orange fire (" << f.r << ", " << f.g << ", " << f.b << ")";
    EXPECT_GT(f.r, f.b);
    const gltest::Rgb t = At(Project({4, 20, 15}, a->FieldOfView));
    EXPECT_GT(t.g, kNightRgb.g + 40) << "grey smoke (" << t.r << ", " << t.g << ", " << t.b << ")";
    EXPECT_TRUE(gltest::Near(Pixel(20, 20), kNightRgb, 2));
}

}  // namespace
