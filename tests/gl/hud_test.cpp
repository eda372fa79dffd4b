// The pitch ladder as the real device draws it from the generated HUD atlas, level, in a climb,
// a dive, a roll and inverted: the ladder moves down the screen as the nose comes up, the
// climb rungs stand above the horizon (below it when inverted), a right roll turns the ladder
// counter-clockwise, and the numbers read the right way round. The expected pixels come from
// the atlas picture itself.
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/objects.h"
#include "core/graphics.h"
#include "dx_texture.h"
#include "gl_fixture.h"
#include "render/hud.h"

namespace {

class HudGl : public gltest::GlTest {};

// The ladder as it is seen on the screen in level upright flight: the strip (x 760..1000,
// rung theta at atlas row 501.5 + 4 theta) turned by half a turn, so seen row Y = 1002 - atlas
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
    float pitch, roll;  // degrees; roll positive to the right, 180 upside down
};

// Seen row of rung theta.
float SeenRow(float theta) { return 1002.0f - (501.5f + 4.0f * theta); }

// The ladder's own axes on the screen (y down): along the rungs to the right, and down the
// ladder. Upright and level they are the screen's; a right roll turns them counter-clockwise.
dx::Vec2 Along(const View& v) {
    const float a = v.roll * dx::DegToRad;
    return {std::cos(a), -std::sin(a)};
}
dx::Vec2 Down(const View& v) {
    const float a = v.roll * dx::DegToRad;
    return {std::sin(a), std::cos(a)};
}

dx::Vec2 LadderToScreen(const View& v, float x, float y) {
    const dx::Vec2 u = Along(v), d = Down(v);
    return {320.0f + x * u.x + y * d.x, 240.0f + x * u.y + y * d.y};
}

// Screen position of seen pixel (X, Y): shifted by the pitch window, turned with the roll.
dx::Vec2 SeenToScreen(const View& v, float X, float Y) {
    const float centreRow = 1002.0f - (501.5f + std::trunc(4.0f * v.pitch));
    return LadderToScreen(v, X - 120.0f, (Y - centreRow) * (200.0f / 201.0f));
}

bool ScreenLit(const std::vector<uint8_t>& px, dx::Vec2 s, int threshold) {
    const int ix = int(std::floor(s.x)), iy = int(std::floor(s.y));
    if (ix < 0 || iy < 0 || ix >= 640 || iy >= 480) return false;
    return px[(size_t(iy) * 640 + size_t(ix)) * 4 + 1] > threshold;
}

// Centres of the lit runs met going down the ladder from 95 pixels above its centre to 95
// below, x pixels to the side of it (in the ladder's own axes).
std::vector<float> LitRunsDown(const std::vector<uint8_t>& px, const View& v, float x) {
    std::vector<float> runs;
    float first = 0;
    bool in = false;
    for (float y = -95.0f; y <= 95.0f; y += 0.25f) {
        const bool lit = ScreenLit(px, LadderToScreen(v, x, y), 60);  // edge texels are partly clear
        if (lit && !in) first = y;
        if (!lit && in) runs.push_back((first + y - 0.25f) / 2.0f);
        in = lit;
    }
    return runs;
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

    const View views[] = {{"level", 0, 0},          {"climb", 10, 0},
                          {"dive", -10, 0},         {"roll right", 0, 30},
                          {"climbing turn", 5, -20}, {"inverted", 0, 180}};
    // The ladder alone in full green on black, for a plane pitched, then rolled (about its
    // right axis, then its front axis); the back buffer's pixels.
    Baseline2D();
    for (auto s : {gfx::SS::MipFilter, gfx::SS::MinFilter, gfx::SS::MagFilter})
        D()->SetSamplerState(0, s, gfx::TEXF_NONE);
    auto draw = [&](float pitch, float roll) {
        plane.WorldMatrix = dx::MatrixMultiply(dx::MatrixRotationZ(-roll * dx::DegToRad),
                                               dx::MatrixRotationX(-pitch * dx::DegToRad));
        plane.WorldMatrix.m[3][1] = 1000.0f;
        D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        std::vector<uint8_t> px;
        uint32_t w = 0, h = 0;
        if (D()->BeginScene() != gfx::OK) return px;
        render_Hud_PitchScall(D(), p, a, {0.0f, 1.0f, 0.0f, 1.0f});
        D()->EndScene();
        if (!gldebug::ReadPixels(D(), true, &px, &w, &h) || w != 640 || h != 480) px.clear();
        return px;
    };

    for (const View& v : views) {
        const std::vector<uint8_t> px = draw(v.pitch, v.roll);
        ASSERT_EQ(px.size(), size_t(640 * 480 * 4)) << v.what;
        if (const char* dir = std::getenv("TIRVANE_TEST_SHOTS"))
            gldebug::SaveBackBuffer(D(), std::string(dir) + "/hud_ladder_" + v.what + ".png");

        // Fifty pixels left of the centre the solid lines are the horizon and the climb
        // rungs (the dive rungs are dashed and dark there): the horizon 4 pixels a degree
        // below the centre in a climb, the climb rungs 40 pixels apart above it, all down the
        // ladder's own axis, which a roll turns.
        const std::vector<float> runs = LitRunsDown(px, v, -50.0f);
        std::vector<float> want;
        for (int theta = 0; theta <= 90; theta += 10) {
            const float y = (4.0f * v.pitch - 4.0f * static_cast<float>(theta)) * (200.0f / 201.0f);
            if (y > -93.0f && y < 93.0f) want.push_back(y);
        }
        std::string found;
        for (float r : runs) found += " " + std::to_string(r);
        ASSERT_EQ(runs.size(), want.size()) << v.what << ": lines at" << found;
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_NEAR(runs[i], want[want.size() - 1 - i], 1.5f) << v.what << ": line " << i;

        // The numbers of the rungs inside the window read upright, neither mirrored nor
        // upside down.
        const float centre = std::trunc(4.0f * v.pitch) / 4.0f;
        for (int theta : {-10, 10}) {
            if (std::fabs(4.0f * (static_cast<float>(theta) - centre)) > 90) continue;  // outside the window
            const double up = LabelAgreement(px, atlas, v, theta, Reading::Upright);
            const double mirrored = LabelAgreement(px, atlas, v, theta, Reading::Mirrored);
            const double turned = LabelAgreement(px, atlas, v, theta, Reading::Turned);
            // (Turned by a roll, point sampling loses a few texels of the small glyphs.)
            EXPECT_GT(up, v.roll == 0 || v.roll == 180 ? 0.93 : 0.9) << v.what << ": the " << theta << " rung's numbers";
            EXPECT_LT(mirrored, up - 0.08) << v.what << ": " << theta << " would read mirrored";
            EXPECT_LT(turned, up - 0.08) << v.what << ": " << theta << " would read upside down";
        }

        // The -10 rung is dashed: lit and dark texels along its line.
        if (std::fabs(4.0f * (-10.0f - centre)) <= 90) {
            int lit = 0, n = 0;
            for (float X = 44; X < 96; X += 1) {
                const dx::Vec2 s = SeenToScreen(v, 239.0f - X, SeenRow(-10));
                if (s.y < 1 || s.y >= 479) continue;
                ++n;
                bool any = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        any |= ScreenLit(px, {s.x + dx, s.y + dy}, 60);  // edge texels are partly clear
                lit += any;
            }
            EXPECT_LT(lit, n * 9 / 10) << v.what << ": the -10 rung is dashed";
            EXPECT_GT(lit, n / 3) << v.what << ": the -10 rung is there";
        }
    }

    // The sentences a pilot checks, in screen pixels. Level: the +10 rung 40 pixels above
    // the horizon; in a 10 degree climb the horizon 40 pixels below the centre; rolled right,
    // the horizon rises to the right (counter-clockwise); inverted, the climb rungs stand
    // below the horizon.
    struct Seen {
        const char* what;
        float pitch, roll;
        float x, yLit;  // a lit pixel of a solid line at screen (x, yLit), within 2 pixels
    } seen[] = {
        {"level: horizon", 0, 0, 270, 239.5f},
        {"level: +10 rung above it", 0, 0, 270, 199.7f},
        {"climb 10: horizon below the centre", 10, 0, 270, 279.3f},
        {"roll right 30: horizon up on the right", 0, 30, 380, 240.0f - 60.0f * std::tan(30.0f * dx::DegToRad)},
        {"roll right 30: horizon down on the left", 0, 30, 260, 240.0f + 60.0f * std::tan(30.0f * dx::DegToRad)},
        {"inverted: +10 rung below the horizon", 0, 180, 370, 280.3f},
    };
    for (const Seen& k : seen) {
        const std::vector<uint8_t> px = draw(k.pitch, k.roll);
        ASSERT_EQ(px.size(), size_t(640 * 480 * 4)) << k.what;
        bool lit = false;
        for (float dy = -2.0f; dy <= 2.0f; dy += 1.0f) lit |= ScreenLit(px, {k.x, k.yLit + dy}, 60);
        EXPECT_TRUE(lit) << k.what;
    }

    ReleaseTexture(&a->BattleTexture[5]);
    p->pViewPlane = nullptr;
    MainSystem_Destroy(p);
    nowarea_Destroy(a);
}

}  // namespace
