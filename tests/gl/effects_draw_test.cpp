// The effect passes on the real device, with the states the battle frame draws them under: an
// explosion shows the colour of its animation frame's cell even with counter-clockwise faces
// culled, a bullet adds its own yellow even with lighting on, and a cloud of opacity 0 leaves
// the sky as it was; the player's own missile trail, passing the eye a pylon's length away,
// shows as a thin trail ahead, not as a wedge across the screen.
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/effects.h"
#include "battle/missile_smoke.h"
#include "core/objects.h"
#include "gl_fixture.h"
#include "render/effects_draw.h"

namespace {

constexpr uint32_t kBackground = 0xFF204060u;
const gltest::Rgb kBackgroundRgb{0x20, 0x40, 0x60};

// The colour of cell (c, r) of the test sheet: every cell its own flat colour.
gltest::Rgb CellColour(int c, int r) { return {40 + 25 * c, 30 + 28 * r, 200 - 20 * c}; }

class EffectsDrawGl : public gltest::GlTest {
protected:
    MainSystem* p = nullptr;
    nowarea* a = nullptr;
    CPlane viewed;
    std::vector<gfx::Texture*> textures;
    dx::Matrix view;

    void SetUp() override {
        gltest::GlTest::SetUp();
        if (IsSkipped()) return;
        p = MainSystem_Create();
        a = nowarea_Create();
        areasettings(a);
        a->FieldOfView = 0.7853982f;
        a->CameraEye = {0, 0, 0};
        a->CameraTarget = {0, 0, 100};
        a->CameraUp = {0, 1, 0};
        view = dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp);
        viewed.WorldMatrix = dx::MatrixIdentity();
        p->pViewPlane = &viewed;

        std::vector<uint32_t> sheet(512 * 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) {
                const gltest::Rgb c = CellColour(x / 64, y / 64);
                sheet[y * 512 + x] = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
            }
        a->BattleTexture[4] = Keep(MakeTexture(512, 512, sheet));
        const std::vector<uint32_t> white(64 * 64, 0xFFFFFFFFu);
        a->BattleTexture[5] = Keep(MakeTexture(64, 64, white));
        a->BattleTexture[14] = Keep(MakeTexture(64, 64, white));
    }
    void TearDown() override {
        if (a) {
            Release_MachineGunBullet_All(a);
            Release_SmokeExplosion_All(a);
            Release_Cloud_All(a);
            for (gfx::Texture* t : textures) t->Release();
            p->pViewPlane = nullptr;
            MainSystem_Destroy(p);
            nowarea_Destroy(a);
        }
        gltest::GlTest::TearDown();
    }
    gfx::Texture* Keep(gfx::Texture* t) {
        if (t) textures.push_back(t);
        return t;
    }

    // A frame's clear and the 3-D states of the effect passes: depth test on, culling of
    // counter-clockwise faces, normal blending, lighting as the caller says.
    void Begin(bool lighting) {
        Baseline2D();
        D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, kBackground, 1.0f, 0);
        ASSERT_EQ(D()->BeginScene(), gfx::OK);
        D()->SetRenderState(gfx::RS::ZEnable, 1);
        D()->SetRenderState(gfx::RS::CullMode, gfx::CULL_CCW);
        D()->SetRenderState(gfx::RS::Ambient, 0xFF646464u);
        D()->SetRenderState(gfx::RS::Lighting, lighting ? 1 : 0);
    }
    void End() {
        D()->EndScene();
    }
};

TEST_F(EffectsDrawGl, AnExplosionShowsItsFramesCellThroughCounterClockwiseCulling) {
    ASSERT_NE(a->BattleTexture[4], nullptr);
    explosionsettings(a, {0, 0, 100}, 20);
    ST_explosion* e = a->pExplosionList;
    e->Pos = dx::Vec4{0, 0, 100, 1};
    e->Size = 20;
    e->RotAngle = 45;  // corners up, down, left and right of the centre
    e->AnimFrame = 10.6f;  // frame 10: column 2, row 1
    Begin(false);
    D()->SetRenderState(gfx::RS::ZWriteEnable, 0);
    render_smoke_explosion(D(), &view, p, a, nullptr);
    End();
    // Drawn with alpha 0.2 over the background.
    const gltest::Rgb cell = CellColour(2, 1);
    const gltest::Rgb want{int(kBackgroundRgb.r * 0.8 + cell.r * 0.2 + 0.5), int(kBackgroundRgb.g * 0.8 + cell.g * 0.2 + 0.5),
                           int(kBackgroundRgb.b * 0.8 + cell.b * 0.2 + 0.5)};
    EXPECT_TRUE(Region(316, 236, 324, 244, want, 4));
    EXPECT_TRUE(gltest::Near(Pixel(20, 20), kBackgroundRgb));
    EXPECT_EQ(D()->GetRenderState(gfx::RS::CullMode), gfx::CULL_CCW);
}

TEST_F(EffectsDrawGl, ABulletAddsItsYellowWithLightingOn) {
    ASSERT_NE(a->BattleTexture[5], nullptr);
    MachineGunBulletSettings(p, a, {0, 0, 100}, {0, 0, 1}, 0, 1, 60);
    Begin(true);
    Render_MachineGunBullet(D(), &view, p, a);
    End();
    // White texture × (1, 1, 0.5), added in full: red and green saturate, blue gains half.
    EXPECT_TRUE(Region(318, 238, 322, 242, {255, 255, kBackgroundRgb.b + 128}, 4));
    EXPECT_TRUE(gltest::Near(Pixel(20, 20), kBackgroundRgb));
    EXPECT_EQ(D()->GetRenderState(gfx::RS::Lighting), 1u);
}

TEST_F(EffectsDrawGl, ACloudOfOpacityZeroAddsNothing) {
    ASSERT_NE(a->BattleTexture[14], nullptr);
    for (float alpha : {0.0f, 0.5f}) {
        Release_Cloud_All(a);
        ST_Cloud* c = new ST_Cloud{};
        c->Pos = {0, 0, 1000};
        c->Size = 300;
        c->Alpha = alpha;
        a->pCloudList = c;
        Begin(false);
        D()->SetRenderState(gfx::RS::ZWriteEnable, 0);
        D()->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_DESTALPHA);
        Render_Cloud(D(), &view, a);
        End();
        const int add = alpha > 0 ? int(0.99 * 255 * alpha + 0.5) : 0;
        const gltest::Rgb want{kBackgroundRgb.r + add, kBackgroundRgb.g + add, kBackgroundRgb.b + add};
        EXPECT_TRUE(Region(300, 220, 340, 260, want, 4)) << alpha;
    }
}

TEST_F(EffectsDrawGl, OwnMissileSmokeSeenFromTheCockpitIsAThinTrailAhead) {
    ASSERT_NE(a->BattleTexture[14], nullptr);
    // The trail of a missile fired from a pylon 3 units right of and 2 below the eye: its
    // first puff now behind the eye, the next ones ahead, the head on the missile.
    CWeapon m;
    Initialize_CMsslSmokeParent(p, &m);
    CMsslSmokeParent* h = m.pCMsslSmokeParent;
    h->pOlder->Pos = {3, -2, -60};
    h->pOlder->Alpha = 0.8f;
    const float ahead[2] = {120, 300};
    for (float z : ahead) {
        h->Pos = {3, -2, z};
        Initialize_CMsslSmoke(p, h);
        h->pOlder->Alpha = 0.9f;
    }
    h->Pos = {3, -2, 480};
    h->Alpha = 1.0f;

    Begin(false);
    D()->SetRenderState(gfx::RS::ZWriteEnable, 0);
    D()->SetRenderState(gfx::RS::SrcBlend, gfx::BLEND_SRCALPHA);
    D()->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_DESTALPHA);
    Render_MsslSmoke(D(), &view, p, a);
    End();
    if (const char* dir = std::getenv("TIRVANE_TEST_SHOTS"))
        gldebug::SaveBackBuffer(D(), std::string(dir) + "/own_missile_smoke.png");

    std::vector<uint8_t> px;
    uint32_t w = 0, hh = 0;
    ASSERT_TRUE(gldebug::ReadPixels(D(), true, &px, &w, &hh));
    int changed = 0, nearCentre = 0;
    for (uint32_t y = 0; y < hh; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* q = &px[(size_t(y) * w + x) * 4];
            const bool c = std::abs(q[0] - kBackgroundRgb.r) > 12 || std::abs(q[1] - kBackgroundRgb.g) > 12 ||
                           std::abs(q[2] - kBackgroundRgb.b) > 12;
            changed += c;
            nearCentre += c && x >= 320 && x < 340 && y >= 240 && y < 260;
        }
    EXPECT_GT(nearCentre, 0) << "the trail ahead is seen, just below and right of the centre";
    EXPECT_LT(changed, int(w * hh) / 100) << "the trail covers " << changed << " pixels";
    Release_CMsslSmokeParent_All(p);
}

}  // namespace
