// The pitch ladder as the real device draws it from the generated HUD atlas, in a climb, a
// dive and a roll: the ladder picture must stand upright on the screen, turned only by the
// roll, so that the climb rungs lie above the dive rungs and the numbers read the right way
// round. The expected pixels come from the atlas picture itself.
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/objects.h"
#include "core/graphics.h"
#include "dx_texture.h"
#include "gl_fixture.h"
#include "render/hud.h"

namespace {

class HudGl : public gltest::GlTest {};

// The ladder as it is meant to be seen: seen row Y of the strip (rows 41..962, horizon at
// 501.5, +theta at 501.5 - 4 theta) and column X (0..239). The atlas keeps it turned by half
// a turn about the horizon's centre.
bool SeenLit(const dx::Image& atlas, int X, int Y, bool* sure) {
    const int tx = 760 + 239 - X, ty = 1002 - Y;
    const uint32_t p = atlas.Pixels[size_t(ty) * atlas.Width + size_t(tx)];
    const int a = int(p >> 24), sum = int((p >> 16) & 255) + int((p >> 8) & 255) + int(p & 255);
    const bool on = a > 200 && sum > 600, off = a < 40 || sum < 100;
    *sure = on || off;
    return on;
}

struct View {
    const char* what;
    float pitch, roll;  // degrees; roll positive to the right
};

// Screen position of seen pixel (X, Y) if the picture stands upright, shifted by the pitch
// window and turned counter-clockwise by a right roll.
dx::Vec2 SeenToScreen(const View& v, float X, float Y) {
    const float centreRow = 501.5f + std::trunc(4.0f * v.pitch);
    const float x = X - 120.0f, y = (Y - centreRow) * (200.0f / 201.0f);
    const float a = v.roll * dx::DegToRad;
    return {320.0f + x * std::cos(a) + y * std::sin(a), 240.0f - x * std::sin(a) + y * std::cos(a)};
}

// Agreement of the screen with the label box of rung theta (its left and right numbers),
// the picture taken upright, mirrored left to right, or turned upside down.
enum class Reading { Upright, Mirrored, Turned };
double LabelAgreement(const std::vector<uint8_t>& px, const dx::Image& atlas, const View& v,
                      int theta, Reading how) {
    const int row = static_cast<int>(std::floor(501.5f - 4.0f * static_cast<float>(theta)));
    int agree = 0, total = 0;
    for (int box = 0; box < 2; ++box) {
        const int x0 = box ? 203 : 2, x1 = box ? 238 : 37;
        for (int Y = row - 7; Y < row + 8; ++Y)
            for (int X = x0; X < x1; ++X) {
                int sx = X, sy = Y;
                if (how == Reading::Mirrored) sx = x0 + x1 - 1 - X;
                if (how == Reading::Turned) sx = x0 + x1 - 1 - X, sy = 2 * row - Y;
                bool sure = false;
                const bool lit = SeenLit(atlas, sx, sy, &sure);
                if (!sure) continue;
                const dx::Vec2 s = SeenToScreen(v, X + 0.5f, Y + 0.5f);
                const int ix = int(std::floor(s.x)), iy = int(std::floor(s.y));
                if (ix < 0 || iy < 0 || ix >= 640 || iy >= 480) continue;
                const bool on = px[(size_t(iy) * 640 + size_t(ix)) * 4 + 1] > 128;
                agree += on == lit;
                ++total;
            }
    }
    return total ? double(agree) / total : 0.0;
}

TEST_F(HudGl, PitchLadderReadsTheRightWayRound) {
    if (!D()) return;
    ASSERT_EQ(chdir(TIRVANE_DATA), 0) << "no data tree at " TIRVANE_DATA;
    dx::Image atlas;
    ASSERT_TRUE(dx::LoadImageFile("picture/hud1.PNG", &atlas));
    ASSERT_EQ(atlas.Width, 1024u);
    ASSERT_EQ(atlas.Height, 1024u);

    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    a->BattleTexture[5] = LoadTexture(D(), "picture/hud1.PNG", 1024, 1024);
    ASSERT_NE(a->BattleTexture[5], nullptr);
    CPlane plane;
    p->pViewPlane = &plane;

    const View views[] = {{"climb", 10, 0}, {"dive", -10, 0}, {"roll right", 0, 30},
                          {"climbing turn", 5, -20}};
    for (const View& v : views) {
        // Pitch about the right axis, then roll about the front axis.
        const dx::Matrix m = dx::MatrixMultiply(dx::MatrixRotationZ(-v.roll * dx::DegToRad),
                                                dx::MatrixRotationX(-v.pitch * dx::DegToRad));
        plane.WorldMatrix = m;
        plane.WorldMatrix.m[3][1] = 1000.0f;

        Baseline2D();
        for (auto s : {gfx::SS::MipFilter, gfx::SS::MinFilter, gfx::SS::MagFilter})
            D()->SetSamplerState(0, s, gfx::TEXF_NONE);
        D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        ASSERT_EQ(D()->BeginScene(), gfx::OK);
        render_Hud_PitchScall(D(), p, a, {0.0f, 1.0f, 0.0f, 1.0f});
        D()->EndScene();
        std::vector<uint8_t> px;
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(gldebug::ReadPixels(D(), true, &px, &w, &h));
        ASSERT_EQ(w, 640u);
        if (const char* dir = std::getenv("TIRVANE_TEST_SHOTS"))
            gldebug::SaveBackBuffer(D(), std::string(dir) + "/hud_ladder_" + v.what + ".png");

        // The rungs of +10 and -10 (and the horizon) inside the window: each number reads
        // upright, neither mirrored nor upside down.
        for (int theta : {-10, 10}) {
            const float seenCentre = 501.5f + std::trunc(4.0f * v.pitch);
            const float rowOnScreen = 501.5f - 4.0f * theta - seenCentre;
            if (std::fabs(rowOnScreen) > 90) continue;  // outside the window
            const double up = LabelAgreement(px, atlas, v, theta, Reading::Upright);
            const double mirrored = LabelAgreement(px, atlas, v, theta, Reading::Mirrored);
            const double turned = LabelAgreement(px, atlas, v, theta, Reading::Turned);
            EXPECT_GT(up, 0.93) << v.what << ": the " << theta << " rung's numbers";
            EXPECT_LT(mirrored, up - 0.08) << v.what << ": " << theta << " would read mirrored";
            EXPECT_LT(turned, up - 0.08) << v.what << ": " << theta << " would read upside down";
        }

        // The +10 rung (a solid climb rung) lies above the -10 rung (dashed), across the
        // screen's up direction turned by the roll.
        const dx::Vec2 plus = SeenToScreen(v, 70, 461.5f), minus = SeenToScreen(v, 70, 541.5f);
        const float ra = v.roll * dx::DegToRad;
        const float upAlong = -(plus.x - minus.x) * std::sin(ra) - (plus.y - minus.y) * std::cos(ra);
        EXPECT_NEAR(upAlong, 80.0f * 200.0f / 201.0f, 0.5f) << v.what;
        if (v.what == std::string("climb"))
            EXPECT_LT(plus.y, 240.0f) << "the +10 rung stands above the centre in a climb";
        // Solid: the rung line is lit where the picture has it.
        int lit = 0, n = 0;
        for (float X = 44; X < 96; X += 4) {
            const dx::Vec2 s = SeenToScreen(v, X, 461.5f);
            if (s.y < 0 || s.y >= 480) continue;
            ++n;
            bool any = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int ix = int(s.x) + dx, iy = int(s.y) + dy;
                    any |= px[(size_t(iy) * 640 + size_t(ix)) * 4 + 1] > 60;  // edge texels are partly clear
                }
            lit += any;
        }
        EXPECT_EQ(lit, n) << v.what << ": the +10 rung line";
    }

    ReleaseTexture(&a->BattleTexture[5]);
    p->pViewPlane = nullptr;
    MainSystem_Destroy(p);
    nowarea_Destroy(a);
}

}  // namespace
