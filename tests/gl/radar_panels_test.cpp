// The radar, the notice plates and the panels as the real device draws them from the
// generated HUD atlas. The radar goes through its render target and back: a plane ahead must
// show above the viewed plane's marker, not mirrored below it, in both modes, and a weapon
// ahead as a red mark. The plates and panels are drawn texel for texel: every pixel must be
// the atlas texel it stands on, tinted and blended as the game draws it.
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/objects.h"
#include "core/graphics.h"
#include "dx_texture.h"
#include "gl_fixture.h"
#include "render/panels.h"
#include "render/radar.h"

namespace {

class RadarPanelsGl : public gltest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(chdir(TIRVANE_DATA), 0) << "no data tree at " TIRVANE_DATA;
        p = MainSystem_Create();
        a = nowarea_Create();
        a->BattleTexture[5] = LoadTexture(D(), "picture/hud1.PNG", 1024, 1024);
        ASSERT_NE(a->BattleTexture[5], nullptr);
    }
    void TearDown() override {
        if (a) {
            if (a->BattleTexture[5]) a->BattleTexture[5]->Release();
            nowarea_Destroy(a);
        }
        if (p) MainSystem_Destroy(p);
        GlTest::TearDown();
    }
    // The overlays' states: the 2-D baseline with the depth test on and point sampling.
    void OverlayStates() {
        Baseline2D();
        D()->SetRenderState(gfx::RS::ZEnable, 1);
        for (auto s : {gfx::SS::MipFilter, gfx::SS::MinFilter, gfx::SS::MagFilter})
            D()->SetSamplerState(0, s, gfx::TEXF_NONE);
        D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    }
    std::vector<uint8_t> Screen(const char* shot) {
        std::vector<uint8_t> px;
        uint32_t w = 0, h = 0;
        EXPECT_TRUE(gldebug::ReadPixels(D(), true, &px, &w, &h));
        EXPECT_EQ(w, 640u);
        if (const char* dir = std::getenv("TIRVANE_TEST_SHOTS"))
            gldebug::SaveBackBuffer(D(), std::string(dir) + "/" + shot + ".png");
        return px;
    }
    MainSystem* p = nullptr;
    nowarea* a = nullptr;
};

const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) { return &px[(size_t(y) * 640 + x) * 4]; }

// Pixels of the box around (x, y) whose red stands out (white blips and red marks; the
// backdrop and the own marker are green).
int RedPixels(const std::vector<uint8_t>& px, float x, float y, int half) {
    int n = 0;
    for (int j = int(y) - half; j <= int(y) + half; ++j)
        for (int i = int(x) - half; i <= int(x) + half; ++i) n += At(px, i, j)[0] > 60;
    return n;
}

TEST_F(RadarPanelsGl, RadarShowsWhatIsAheadAboveTheCentre) {
    if (!D()) return;
    twodimpicRHW rhw[5] = {};
    ASSERT_TRUE(BuildQuadBuffer(D(), &rhw[4], RadarQuadCount));
    {
        // The backdrop square inside the target, as start-up writes it.
        auto* q = static_cast<VERTEXRHW*>(rhw[4].pVertices) + 4;
        const uint32_t c = dx::ColorValue(0, 0.8f, 0, 0.65f);
        const float s = 175.0f / 1024.0f;
        q[0] = {5, 5, 1, 1, c, 0, s};
        q[1] = {251, 5, 1, 1, c, 0, s};
        q[2] = {5, 251, 1, 1, c, 0, s};
        q[3] = {251, 251, 1, 1, c, 0, s};
        rhw[4].pVB->Lock();
        rhw[4].pVB->Unlock();
    }
    a->RadarRenderTarget = D()->CreateRenderTarget(256, 256);
    ASSERT_NE(a->RadarRenderTarget, nullptr);
    a->RadarRenderSurface = a->RadarRenderTarget->GetSurfaceLevel0();
    a->RadarDepthSurface = D()->CreateDepthStencilSurface(256, 256);

    CPlane me, other;
    me.WorldMatrix = dx::MatrixIdentity();  // heading north
    me.WorldMatrix.m[3][0] = 80000;
    me.WorldMatrix.m[3][1] = 1000;
    me.WorldMatrix.m[3][2] = 80000;
    other.WorldMatrix = me.WorldMatrix;
    other.Belong = 1;
    a->TeamHostility[0][1] = a->TeamHostility[1][0] = 1;
    me.pNext = &other;
    other.pPrev = &me;
    p->pPlaneList = &me;
    p->pViewPlane = &me;
    CWeapon missile;
    missile.WorldMatrix = me.WorldMatrix;
    missile.WorldMatrix.m[3][2] = 82700;
    missile.WeaponState = WeaponState_Fly;
    p->pWeaponList = &missile;

    struct Mode {
        const char* what;
        int map;
        float aheadZ;        // the other plane's z
        float sx, sy;        // where it must show on the screen
        float mirrorY;       // where a flipped target would put it
    } modes[] = {
        {"heading-up radar", 0, 81000, 84.5f, 361.0f, 409.0f},
        {"area map", 1, 94400, 137.0f, 306.5f, 363.5f},
    };
    for (const Mode& m : modes) {
        other.WorldMatrix.m[3][2] = m.aheadZ;
        keyflag k{};
        k.f_MapView = m.map;
        OverlayStates();
        ASSERT_EQ(D()->BeginScene(), gfx::OK);
        int num = 2;
        movement_radar_target(p, a, rhw, &k, &num);
        render_rader(D(), p, a, rhw, num - 1, m.map);
        D()->EndScene();
        const auto px = Screen(m.map ? "radar_map" : "radar");
        EXPECT_GT(RedPixels(px, m.sx, m.sy, 4), 8) << m.what << ": the plane ahead";
        EXPECT_EQ(RedPixels(px, m.sx, m.mirrorY, 4), 0) << m.what << ": mirrored";
        // The own marker, green, in the middle of the viewed plane's position.
        const float ox = m.map ? 137.0f : 85.0f, oy = m.map ? 337.0f : 385.0f;
        EXPECT_GT(At(px, int(ox), int(oy))[1], 120) << m.what << ": own marker";
        EXPECT_LT(At(px, int(ox), int(oy))[0], 40) << m.what << ": own marker";
        // The panel is lit green all over, the area outside it is not drawn.
        EXPECT_GT(At(px, 20, 450)[1], 30) << m.what;
        EXPECT_EQ(At(px, 300, 450)[1], 0) << m.what;
        // A missile 2700 ahead: a red mark at (85, 317.5) on the radar only.
        const uint8_t* mark = At(px, 85, 317);
        if (m.map) {
            EXPECT_LT(mark[0], 60) << m.what;
        } else {
            EXPECT_GT(mark[0], 180) << m.what;
            EXPECT_LT(mark[1], 60) << m.what;
        }
    }
    p->pPlaneList = nullptr;
    p->pViewPlane = nullptr;
    p->pWeaponList = nullptr;
    rhw[4].pVB->Release();
    rhw[4].pIB->Release();
    a->RadarDepthSurface->Release();
    a->RadarRenderTarget->Release();
}

// What a texel-for-texel quad of the atlas leaves on the black screen: texel × tint, blended
// by texel alpha × tint alpha (a pure black texel is the colour key: transparent).
struct Expect {
    int r, g, b;
};
Expect Blend(uint32_t texel, const float tint[4], Expect under) {
    if ((texel & 0x00FFFFFFu) == 0) return under;
    const float a = float(texel >> 24) / 255.0f * tint[3];
    const float c[3] = {float((texel >> 16) & 255), float((texel >> 8) & 255), float(texel & 255)};
    const int u[3] = {under.r, under.g, under.b};
    int o[3];
    for (int i = 0; i < 3; ++i) o[i] = int(std::lround(c[i] * tint[i] * a + u[i] * (1 - a)));
    return {o[0], o[1], o[2]};
}

TEST_F(RadarPanelsGl, PlatesAndPanelsTexelForTexel) {
    if (!D()) return;
    dx::Image atlas;
    ASSERT_TRUE(dx::LoadImageFile("picture/hud1.PNG", &atlas));
    ASSERT_EQ(atlas.Width, 1024u);
    const float plate[4] = {1, 1, 1, 0.6f}, panel[4] = {0.2f, 0.6f, 0.2f, 0.6f},
                cursor[4] = {0.4f, 0.8f, 0.4f, 0.8f};
    auto texel = [&](int x, int y) { return atlas.Pixels[size_t(y) * 1024 + size_t(x)]; };

    struct Piece {
        int x, y, w, h, tx, ty;
        const float* tint;
    };
    enum Kind { Plates, Pause, Gameover };
    struct Scene {
        const char* what;
        Kind kind;
        std::vector<Piece> pieces;  // drawn in this order
    };
    CPlane me;
    p->pViewPlane = &me;
    const Scene scenes[] = {
        {"plates", Plates,
         {{260, 370, 119, 19, 5, 815, plate}, {260, 340, 119, 19, 5, 740, plate},
          {260, 310, 119, 19, 5, 765, plate}, {260, 280, 119, 19, 5, 790, plate},
          {260, 220, 119, 19, 5, 840, plate}, {260, 190, 119, 19, 5, 865, plate},
          {260, 160, 119, 19, 5, 890, plate}}},
        {"pause", Pause, {{218, 168, 183, 144, 181, 446, panel}, {257, 237, 23, 11, 206, 615, cursor}}},
        {"game over", Gameover, {{218, 174, 183, 131, 406, 446, panel}, {250, 269, 23, 11, 206, 615, cursor}}},
    };
    for (const Scene& s : scenes) {
        OverlayStates();
        ASSERT_EQ(D()->BeginScene(), gfx::OK);
        if (s.kind == Plates) {
            a->AreaWarning = 1;
            a->AreaWarningLevel = 0;
            me.LockedWarning = 1;
            me.MissileWarning = 1;  // shown in the first 100 ms of every 200
            while (sys::timeGetTime() % 200u >= 90u) sys::Sleep(1);
            a->NoticeDamaged = a->NoticeHit = a->NoticeKill = a->NoticeMiss = 1;
            a->NoticeDamagedFrame = a->NoticeHitFrame = a->NoticeKillFrame = a->NoticeMissFrame = 10;
            Render_Notice(D(), p, a);
        } else if (s.kind == Pause) {
            a->PauseCursor = 1;
            Render_Pause(D(), a);
        } else {
            a->PauseCursor = 2;
            Render_Gameover(D(), a);
        }
        D()->EndScene();
        const auto px = Screen(s.what);

        std::vector<Expect> want(640 * 480, Expect{0, 0, 0});
        for (const Piece& q : s.pieces)
            for (int y = 0; y < q.h; ++y)
                for (int x = 0; x < q.w; ++x) {
                    Expect& e = want[size_t(q.y + y) * 640 + size_t(q.x + x)];
                    e = Blend(texel(q.tx + x, q.ty + y), q.tint, e);
                }
        int bad = 0, lit = 0, first = -1;
        for (const Piece& q : s.pieces)
            for (int y = q.y - 2; y < q.y + q.h + 2; ++y)
                for (int x = q.x - 2; x < q.x + q.w + 2; ++x) {
                    const uint8_t* g = At(px, x, y);
                    const Expect& e = want[size_t(y) * 640 + size_t(x)];
                    const bool off = std::abs(g[0] - e.r) > 3 || std::abs(g[1] - e.g) > 3 ||
                                     std::abs(g[2] - e.b) > 3;
                    if (off && first < 0) first = y * 640 + x;
                    bad += off;
                    lit += g[0] + g[1] + g[2] > 100;
                }
        EXPECT_EQ(bad, 0) << s.what << ": first wrong pixel at (" << first % 640 << ", "
                          << first / 640 << ")";
        // The pictures carry their captions and menu lines: bright text on each piece.
        EXPECT_GT(lit, s.kind == Plates ? 7 * 150 : 600) << s.what;
    }
    p->pViewPlane = nullptr;
}

}  // namespace
