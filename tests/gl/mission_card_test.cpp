// The mission-name card as the real device draws it: the picture on the rippled mesh seen from
// above, upright and unmirrored, lit up by the additive blending, and the caption at the top.
#include <unistd.h>

#include "gl_fixture.h"
#include "screens/mission_name.h"

namespace {

class MissionCardGl : public gltest::GlTest {};

// Rows of column x whose pixel is golden (the card's two bars and caption line).
std::vector<int> GoldRows(const std::vector<uint8_t>& px, uint32_t w, int x, int y0, int y1) {
    std::vector<int> rows;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* q = &px[(size_t(y) * w + x) * 4];
        if (q[0] > 60 && q[0] > q[2] + 40 && q[1] > q[2] + 30) rows.push_back(y);
    }
    return rows;
}

TEST_F(MissionCardGl, PictureUprightAndBrightAtTheStart) {
    if (!D()) return;
    ASSERT_EQ(chdir(TIRVANE_DATA), 0) << "no data tree at " TIRVANE_DATA;
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    p->MissionNo = 1;
    MissionName_Initialize(D(), p, a);
    ASSERT_NE(p->MissionNameTexture, nullptr);
    Baseline2D();  // blending on, as the screens before the card leave it
    MissionName_Render(D(), p, a);  // the ripple has not moved yet: a flat card

    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gldebug::ReadPixels(D(), true, &px, &w, &h));
    ASSERT_EQ(w, 640u);
    // The picture's two gold bars (texel rows 196..200 and 352..356 of 512) lie across the
    // whole card; seen from 2100 units with a 10-degree view they land near y 182 and y 341.
    // Upside down they would be near y 138 and y 297.
    const std::vector<int> rows = GoldRows(px, w, 100, 100, 400);
    ASSERT_FALSE(rows.empty()) << "the picture is drawn (culling and blending let it through)";
    EXPECT_NEAR(rows.front(), 182, 6);
    EXPECT_NEAR(rows.back(), 341, 6);
    // The card's deep-blue ground, at 0.75 brightness added to black.
    const uint8_t* mid = &px[(size_t(420) * w + 100) * 4];
    EXPECT_GT(mid[2], mid[0]);
    EXPECT_GT(mid[2], 20);
    // The mesh ends a little inside the screen's sides (400 units wide, 490 visible).
    const uint8_t* side = &px[(size_t(240) * w + 20) * 4];
    EXPECT_LT(side[0] + side[1] + side[2], 10);
    // The caption starts at x 260 near the top, fully opaque, added to the picture.
    int captionLit = 0;
    for (int y = 30; y < 62; ++y)
        for (int x = 260; x < 419; ++x) captionLit += px[(size_t(y) * w + x) * 4 + 1] > 150 ? 1 : 0;
    EXPECT_GT(captionLit, 200);

    MissionName_Release(p, a);
    MainSystem_Destroy(p);
    nowarea_Destroy(a);
}

}  // namespace
