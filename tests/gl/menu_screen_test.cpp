// The main menu's save panel as the real device draws it from the generated menu picture:
// green captions on the left, the slot panels in the middle with the digits of a saved slot,
// black (under the faint grid) where nothing is drawn. TIRVANE_SHOT_DIR keeps the frame.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/graphics.h"
#include "core/save_data.h"
#include "gl_fixture.h"
#include "screens/menu.h"

namespace {

class MenuScreen : public gltest::GlTest {};

TEST_F(MenuScreen, SavePanelCaptionsAndSlots) {
    if (!D()) return;
    ASSERT_EQ(chdir(TIRVANE_DATA), 0) << "no data tree at " TIRVANE_DATA;
    MainSystem* p = MainSystem_Create();
    TC_GameMenu_Load(D(), p);
    ASSERT_NE(p->MenuTexture[0], nullptr);
    Menu_Initialize(D(), p, nullptr);
    p->MenuLevel = MenuLevel_Panel;
    p->MenuItem = MenuItem_Save;
    p->MenuSub = 1;
    p->MenuPanelOpen = 1.0f;
    p->Money = 15300;
    p->NowDatePoint = ST_DatePoint{2026, 12, 18, 22, 40, 0, 0};
    for (auto& h : p->SaveSlotHeaders) h = ST_DatePoint{0, 0, 0, 0, 0, SlotState_NoFile, -777.0};
    p->SaveSlotHeaders[0] = ST_DatePoint{2026, 3, 5, 9, 7, SlotState_Saved, 1234.0};
    D()->SetRenderState(gfx::RS::AlphaBlendEnable, 1);  // on for the whole run from start-up
    Menu_Render_Main(D(), p, nullptr);
    if (const char* dir = std::getenv("TIRVANE_SHOT_DIR"); dir && *dir)
        gldebug::SaveBackBuffer(D(), std::string(dir) + "/menu_save_panel.png");

    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gldebug::ReadPixels(D(), true, &px, &w, &h));
    auto greenIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* q = &px[(size_t(y) * w + x) * 4];
                // Green over red: the grid and the scan-line band (drawn over everything at
                // a place that follows the clock) add red and green alike, and blue.
                if (q[1] > 60 && q[1] > q[0] + 20) ++n;
            }
        return n;
    };
    EXPECT_GT(greenIn(20, 20, 151, 42), 200) << "the mission caption";
    EXPECT_GT(greenIn(220, 80, 424, 129), 800) << "slot 1's panel";
    EXPECT_GT(greenIn(372, 98, 412, 108), 40) << "slot 1's money digits";
    EXPECT_LT(greenIn(440, 150, 630, 400), 50) << "nothing drawn right of the slots";

    TC_GameMenu_Release(D(), p);
    MainSystem_Destroy(p);
}

}  // namespace
