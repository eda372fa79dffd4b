// The briefing and the debriefing of mission 001 drawn through the real device with the
// generated pictures: the turning map with its markers, the panels and the page text; the
// replay ground, the result panel and its numbers. TIRVANE_SHOT_DIR keeps the frames.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "battle/object_release.h"
#include "core/objects.h"
#include "core/graphics.h"
#include "core/kinds.h"
#include "game/main_loop.h"
#include "core/mission_files.h"
#include "game/mission_load.h"
#include "game_records.h"
#include "gl_fixture.h"
#include "render/text_dialogs.h"
#include "screens/briefing.h"
#include "core/debriefing.h"
#include "screens/debriefing_replay.h"
#include "sys.h"

namespace {

class Screens : public gltest::GlTest {
protected:
    void TearDown() override {
        if (s.pMainSystemST) {
            Briefing_Release(D(), s.pareast);
            TC_Debriefing_Release(D(), s.pMainSystemST, s.pDB_StatusST);
        }
        gltest::ReleaseGameRecords(D(), s, true);
        gltest::GlTest::TearDown();
    }
    // The records as start-up leaves them, with the message-window target.
    bool StartUp() {
        if (!gltest::CreateGameRecords(D(), s)) return false;
        MainSystem* p = s.pMainSystemST;
        nowarea* a = s.pareast;
        a->CommRenderTarget = D()->CreateRenderTarget(461, 83);
        a->CommRenderSurface = a->CommRenderTarget->GetSurfaceLevel0();
        a->CommDepthSurface = D()->CreateDepthStencilSurface(512, 128);
        Dialog_Initialize(D(), p, a);
        gltest::LoadGameKinds(D(), s);
        Baseline2D();
        return true;
    }
    void Shot(const char* name) {
        if (const char* dir = std::getenv("TIRVANE_SHOT_DIR"))
            gldebug::SaveBackBuffer(D(), std::string(dir) + "/" + name);
    }
    // Pixels of the box whose colour passes the test.
    template <class F>
    int Count(int x0, int y0, int x1, int y1, F pred) {
        std::vector<uint8_t> px;
        uint32_t w = 0, h = 0;
        if (!gldebug::ReadPixels(D(), true, &px, &w, &h)) return -1;
        int n = 0;
        for (int y = y0; y < y1 && y < int(h); ++y)
            for (int x = x0; x < x1 && x < int(w); ++x) {
                const uint8_t* q = &px[(size_t(y) * w + x) * 4];
                if (pred(gltest::Rgb{q[0], q[1], q[2]})) ++n;
            }
        return n;
    }
    MainLoopState s;
};

bool Background(gltest::Rgb c) { return c.r == 0x1E && c.g == 0x1E && c.b == 0x1E; }

TEST_F(Screens, BriefingShowsTheMapThePanelsAndThePage) {
    if (!D()) return;
    ASSERT_TRUE(StartUp()) << "no data tree at " TIRVANE_DATA;
    MainSystem* p = s.pMainSystemST;
    nowarea* a = s.pareast;
    LoadFile_AreaSetting_MyPosition(p, a, 1, 2);
    Briefing_Initialize(D(), p, a, 1);
    ASSERT_NE(a->BriefingTexture, nullptr);
    ASSERT_NE(a->BriefingMapTexture, nullptr);
    a->OrbitAngle = 30.0f;
    // The chosen button blinks on the clock: draw in the part of the second that shows it.
    while (sys::timeGetTime() % 1000u >= 600u) sys::Sleep(5);
    Briefing_Render(D(), a);
    Shot("briefing_page1.png");

    // The map fills the middle of the screen (not the clear colour).
    EXPECT_LT(Count(200, 150, 440, 300, Background), 10) << "the map under the camera";
    // The title panel and the title in green at the top left.
    EXPECT_GT(Count(10, 10, 260, 80, [](gltest::Rgb c) { return c.g > c.r + 60 && c.g > c.b + 60; }), 200);
    // The page's letters in the text box (light green on the dark band).
    EXPECT_GT(Count(20, 390, 520, 470, [](gltest::Rgb c) { return c.g > 150 && c.r > 90; }), 40)
        << "the first page's text";
    // The next-page button at (547, 409) in green, below the band's top edge.
    EXPECT_GT(Count(549, 411, 633, 437, [](gltest::Rgb c) { return c.g > 150 && c.r < 100; }), 100);
}

TEST_F(Screens, DebriefingShowsTheReplayAndTheResult) {
    if (!D()) return;
    ASSERT_TRUE(StartUp()) << "no data tree at " TIRVANE_DATA;
    MainSystem* p = s.pMainSystemST;
    nowarea* a = s.pareast;
    LoadFile_AreaSetting_MyPosition(p, a, 1, 2);
    LoadFile_PlaneList(p, a, 1);
    OnObjectSettings(a, s.pOnObjectST, 1, 60);
    // Ten ticks with the planes where they start, then the end of the mission.
    for (int t = 1; t <= 10; ++t) {
        a->SampleCount = a->SampleCountCopy = t;
        for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
            c->WorkMatrix = c->WorldMatrix;
            Debriefing_inPosOfPlane_ClassVer(c);
            c->LastSampleNo = t;
        }
    }
    p->BattleFrame = 3725;
    p->Money = 10000;
    Release_CPlane_All(p, a);
    Release_OnObjectAll(p, a);
    DebriefingStatus_Initialize(p, a, s.pDB_StatusST);
    TC_Debriefing_Load(D(), p, s.pDB_StatusST);
    ASSERT_NE(s.pDB_StatusST->DBPanelTexture, nullptr);
    keyflag k{};
    for (int i = 0; i < 9; ++i) Debriefing_Main(D(), a, s.pDB_StatusST, &k);
    Shot("debriefing.png");

    // The panel covers the middle; the ground shows round it at the bottom.
    EXPECT_LT(Count(60, 60, 580, 400, Background), 20) << "panel and ground";
    // The time digits "01:02:05" in green at (110..190, 70..82).
    EXPECT_GT(Count(110, 70, 190, 82, [](gltest::Rgb c) { return c.g > 110 && c.g > c.r + 40; }), 10);
}

}  // namespace
