// The radar, the target boxes, the notice plates and the pause panel in a whole battle frame
// of mission 001 through the real device. Each check draws the frame twice, with and without
// one thing, and looks where the difference lands on the screen: a plane ahead shows on the
// radar above the viewed plane (not mirrored below it), a locked target's box turns from green
// to red and gains its distance, the lock plate and the pause panel appear where they belong
// and nowhere else.
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/object_release.h"
#include "core/objects.h"
#include "core/graphics.h"
#include "core/kinds.h"
#include "game/main_loop.h"
#include "game/mission_load.h"
#include "game_records.h"
#include "gl_fixture.h"
#include "render/battle_frame.h"
#include "render/text_dialogs.h"

namespace {

class BattleOverlaysGl : public gltest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(gltest::CreateGameRecords(D(), s)) << "no data tree at " TIRVANE_DATA;
        p = s.pMainSystemST;
        a = s.pareast;
        // The two render targets of the overlays, as start-up makes them.
        a->CommRenderTarget = D()->CreateRenderTarget(461, 83);
        a->CommDepthSurface = D()->CreateDepthStencilSurface(512, 128);
        a->CommRenderSurface = a->CommRenderTarget->GetSurfaceLevel0();
        a->RadarRenderTarget = D()->CreateRenderTarget(256, 256);
        a->RadarDepthSurface = D()->CreateDepthStencilSurface(256, 256);
        a->RadarRenderSurface = a->RadarRenderTarget->GetSurfaceLevel0();
        gltest::LoadGameKinds(D(), s);
        p->MissionNo = 1;
        p->PlaneSelectList = 0;
        p->PlaneSelectCursor = 1;
        ASSERT_TRUE(MissionLoad_Load(&s));
        ASSERT_NE(a->pPlayerPlane, nullptr);
        me = a->pPlayerPlane;
        p->pViewPlane = me;
        p->MainFlag = 1000;
        a->CameraMode = 0;
        a->TeamHostility[0][1] = a->TeamHostility[1][0] = 1;
        // Level, heading north, high above the island; the camera in the cockpit.
        me->SetPositionAndPosture({0, 0, 1}, {0, 1, 0}, {80000, 3000, 70000});
        a->CameraEye = {80000, 3000, 70000};
        a->CameraTarget = {80000, 3000, 71000};
        a->CameraUp = {0, 1, 0};
        me->WeaponSetNo = 0;  // missiles: they lock on planes
        NoticeUI_TextSetting(p, 999);  // no fading notice: the frames differ only as a test asks
    }
    void TearDown() override {
        gltest::ReleaseGameRecords(D(), s);
        gltest::GlTest::TearDown();
    }

    std::vector<uint8_t> Frame(const char* shot) {
        keyflag keys{};
        Render(D(), p, a, s.pOnObjectST, s.ptwodimpicst, s.ptwodimpicstRHW, &keys);
        std::vector<uint8_t> px;
        uint32_t w = 0, h = 0;
        EXPECT_TRUE(gldebug::ReadPixels(D(), true, &px, &w, &h));
        if (const char* dir = std::getenv("TIRVANE_TEST_SHOTS"))
            gldebug::SaveBackBuffer(D(), std::string(dir) + "/" + shot + ".png");
        return px;
    }
    CPlane* Hostile(dx::Vec3 pos) {
        return CPlane_Initialize(p, a, {0, 0, 1}, {0, 1, 0}, pos, 1, 6.0f, 0, 0, 0, 0, 20, 2, 10, 1,
                                 0, 0, nullptr, 2);
    }

    MainLoopState s;
    MainSystem* p = nullptr;
    nowarea* a = nullptr;
    CPlane* me = nullptr;
};

// How much two frames differ over the box [x0, x1) × [y0, y1), summed over the channels.
long Diff(const std::vector<uint8_t>& f, const std::vector<uint8_t>& g, int x0, int y0, int x1, int y1) {
    long d = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (size_t(y) * 640 + size_t(x)) * 4 + size_t(c);
                d += std::abs(int(f[i]) - int(g[i]));
            }
    return d;
}

// Red less green over a box: positive where the picture is reddish.
long Redness(const std::vector<uint8_t>& f, int x0, int y0, int x1, int y1) {
    long d = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t i = (size_t(y) * 640 + size_t(x)) * 4;
            d += int(f[i]) - int(f[i + 1]);
        }
    return d;
}

TEST_F(BattleOverlaysGl, APlaneAheadOnTheRadarAndItsBoxWhenLocked) {
    if (!D()) return;
    const auto without = Frame("overlays_empty");
    CPlane* t = Hostile({80000, 3000, 71000});
    ASSERT_NE(t, nullptr);
    const auto with = Frame("overlays_plane");
    // Its blip 1000 ahead: at about (84.5, 361) on the radar; a flipped target would put it
    // at (84.5, 409), below the viewed plane's marker.
    EXPECT_GT(Diff(with, without, 80, 357, 90, 366), 300);
    EXPECT_EQ(Diff(with, without, 80, 404, 90, 414), 0);

    // Locked by the first seeker: the box turns red, the distance appears beside it.
    me->MissileSeeker[0].pLockCPlane = t;
    me->MissileSeeker[0].LockState = LockState_Locked;
    me->MissileSeeker[0].LockMarker = {80000, 3000, 71000};
    const auto locked = Frame("overlays_locked");
    EXPECT_GT(Redness(locked, 303, 223, 313, 233), Redness(with, 303, 223, 313, 233) + 500)
        << "upper-left corner of the box";
    EXPECT_GT(Diff(locked, with, 350, 245, 386, 258), 500) << "distance digits";
    me->MissileSeeker[0] = Plane_MissileSeekerST{};
}

TEST_F(BattleOverlaysGl, LockPlateAndPausePanelWhereTheyBelong) {
    if (!D()) return;
    const auto plain = Frame("overlays_plain");
    me->LockedWarning = 1;
    const auto plate = Frame("overlays_lock_plate");
    EXPECT_GT(Diff(plate, plain, 262, 342, 377, 357), 5000) << "the lock plate";
    EXPECT_EQ(Diff(plate, plain, 0, 0, 640, 338), 0) << "nothing above it";
    EXPECT_EQ(Diff(plate, plain, 0, 361, 640, 480), 0) << "nothing below it";
    me->LockedWarning = 0;

    a->f_Pause = 1;
    a->PauseCursor = 3;
    const auto paused = Frame("overlays_pause");
    EXPECT_GT(Diff(paused, plain, 220, 170, 399, 310), 20000) << "the pause panel";
    EXPECT_EQ(Diff(paused, plain, 0, 0, 640, 166), 0) << "nothing above it";
    EXPECT_EQ(Diff(paused, plain, 0, 314, 640, 480), 0) << "nothing below it";
    // The cursor on the last line, (257, 285)–(280, 296).
    EXPECT_GT(Diff(paused, plain, 259, 287, 278, 294), Diff(paused, plain, 259, 263, 278, 270));
}

}  // namespace
