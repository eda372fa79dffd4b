// The loading screen as the real device draws it: black, with the loading caption in the
// banner strip at the lower right.
#include <unistd.h>

#include "core/graphics.h"
#include "gl_fixture.h"
#include "render/draw2d.h"

namespace {

class LoadingScreen : public gltest::GlTest {};

TEST_F(LoadingScreen, CaptionInTheBannerStripOnBlack) {
    if (!D()) return;
    ASSERT_EQ(chdir(TIRVANE_DATA), 0) << "no data tree at " TIRVANE_DATA;
    MainSystem* p = MainSystem_Create();
    p->AccessoryTexture = LoadTexture(D(), "picture/Accessory01.PNG", 256, 128);
    ASSERT_NE(p->AccessoryTexture, nullptr);

    // The caption is shown whole during the first 50 ms of each second of the clock.
    while (sys::timeGetTime() % 1000 > 10) sys::Sleep(1);
    Render_NowLoadingMain(D(), p);

    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gldebug::ReadPixels(D(), true, &px, &w, &h));
    ASSERT_EQ(w, 640u);
    ASSERT_EQ(h, 480u);
    int lit = 0, litOutside = 0;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* q = &px[(size_t(y) * w + x) * 4];
            const bool on = q[0] + q[1] + q[2] > 60;
            const bool inStrip = x >= 468 && x < 630 && y >= 445 && y < 470;
            if (on && inStrip) {
                ++lit;
                EXPECT_GE(q[1], q[0]) << "the caption is tinted green at " << x << "," << y;
            }
            if (on && !inStrip) ++litOutside;
        }
    EXPECT_GT(lit, 150) << "the caption's letters are drawn";
    EXPECT_EQ(litOutside, 0) << "everything else stays black";

    ReleaseTexture(&p->AccessoryTexture);
    MainSystem_Destroy(p);
}

}  // namespace
