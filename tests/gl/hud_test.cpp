// The pitch ladder as the real device draws it from the generated HUD atlas, in a climb, a
// dive and a roll: the rung of the plane's pitch stands on the screen centre, the scale turns
// only with the roll, and the numbers read the right way round. The expected pixels come from
// the atlas picture itself.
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

// The ladder as it is seen on the screen in level upright flight: the strip (x 760..1000,
// rung theta at atlas row 501.5 - 4 theta) turned by half a turn, so seen row Y = 1002 - atlas
// row and seen column X = 239 - strip column.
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
float SeenRow(float theta) { return 1002.0f - (501.5f - 4.0f * theta); }

dx::Vec2 SeenToScreen(const View& v, float X, float Y) {
    const float centreRow = 1002.0f - (501.5f - std::trunc(4.0f * v.pitch));
    const float x = X - 120.0f, y = (Y - centreRow) * (200.0f / 201.0f);
    const float a = v.roll * dx::DegToRad;
    return {320.0f + x * std::cos(a) + y * std::sin(a), 240.0f - x * std::sin(a) + y * std::cos(a)};
}

bool ScreenLit(const std::vector<uint8_t>& px, dx::Vec2 s, int threshold) {
    const int ix = int(std::floor(s.x)), iy = int(std::floor(s.y));
    if (ix < 0 || iy < 0 || ix >= 640 || iy >= 480) return false;
    return px[(size_t(iy) * 640 + size_t(ix)) * 4 + 1] > threshold;
}

// Agreement of the screen with the label boxes of rung theta (its numbers on both sides),
// the seen picture taken upright, mirrored left to right, or turned upside down.
enum class Reading { Upright, Mirrored, Turned };
double LabelAgreement(const std::vector<uint8_t>& px, const dx::Image& atlas, const View& v,
                      int theta, Reading how) {
    const int row = static_cast<int>(std::floor(SeenRow(static_cast<float>(theta))));
    int agree = 0, total = 0;
    for (int box = 0; box < 2; ++box) {
        const int x0 = box ? 202 : 1, x1 = box ? 237 : 36;
        for (int Y = row - 8; Y < row + 8; ++Y)
            for (int X = x0; X < x1; ++X) {
                int sx = X, sy = Y;
                if (how == Reading::Mirrored) sx = x0 + x1 - 1 - X;
                if (how == Reading::Turned) sx = x0 + x1 - 1 - X, sy = 2 * row - Y;
                bool sure = false;
                const bool lit = SeenLit(atlas, sx, sy, &sure);
                if (!sure) continue;
                const dx::Vec2 s = SeenToScreen(v, X + 0.5f, Y + 0.5f);
                if (s.x < 0 || s.y < 0 || s.x >= 640 || s.y >= 480) continue;
                agree += ScreenLit(px, s, 128) == lit;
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

        // The numbers of the rungs inside the window read upright, neither mirrored nor
        // upside down.
        const float centre = std::trunc(4.0f * v.pitch) / 4.0f;
        for (int theta : {-10, 10}) {
            if (std::fabs(4.0f * (static_cast<float>(theta) - centre)) > 90) continue;  // outside the window
            const double up = LabelAgreement(px, atlas, v, theta, Reading::Upright);
            const double mirrored = LabelAgreement(px, atlas, v, theta, Reading::Mirrored);
            const double turned = LabelAgreement(px, atlas, v, theta, Reading::Turned);
            EXPECT_GT(up, 0.93) << v.what << ": the " << theta << " rung's numbers";
            EXPECT_LT(mirrored, up - 0.08) << v.what << ": " << theta << " would read mirrored";
            EXPECT_LT(turned, up - 0.08) << v.what << ": " << theta << " would read upside down";
        }

        // The rung of the plane's pitch crosses the screen centre, and the scale turns with
        // the roll: the +10 rung stands 80 rows from the -10 rung down the roll-turned screen.
        const float ra = v.roll * dx::DegToRad;
        auto downAlong = [&](dx::Vec2 s) { return (s.x - 320.0f) * std::sin(ra) + (s.y - 240.0f) * std::cos(ra); };
        EXPECT_NEAR(downAlong(SeenToScreen(v, 120, SeenRow(centre))), 0.0f, 1.0f) << v.what;
        const dx::Vec2 plus = SeenToScreen(v, 70, SeenRow(10)), minus = SeenToScreen(v, 70, SeenRow(-10));
        EXPECT_NEAR(downAlong(plus) - downAlong(minus), 80.0f * 200.0f / 201.0f, 0.5f) << v.what;

        // Where the model puts them the screen has them: the +10 rung solid along its length,
        // the -10 rung dashed (lit and dark texels along its line).
        for (int theta : {10, -10}) {
            if (std::fabs(4.0f * (static_cast<float>(theta) - centre)) > 90) continue;
            int lit = 0, n = 0;
            for (float X = 44; X < 96; X += 1) {
                const dx::Vec2 s = SeenToScreen(v, 239.0f - X, SeenRow(static_cast<float>(theta)));
                if (s.y < 1 || s.y >= 479) continue;
                ++n;
                bool any = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        any |= ScreenLit(px, {s.x + dx, s.y + dy}, 60);  // edge texels are partly clear
                lit += any;
            }
            if (theta > 0) {
                EXPECT_EQ(lit, n) << v.what << ": the +10 rung line";
            } else {
                EXPECT_LT(lit, n * 9 / 10) << v.what << ": the -10 rung is dashed";
                EXPECT_GT(lit, n / 3) << v.what << ": the -10 rung is there";
            }
        }
    }

    ReleaseTexture(&a->BattleTexture[5]);
    p->pViewPlane = nullptr;
    MainSystem_Destroy(p);
    nowarea_Destroy(a);
}

}  // namespace
