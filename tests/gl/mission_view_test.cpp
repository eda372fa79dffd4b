// Mission 001 loaded from the generated data tree and seen from the player's start position
// through the real device: sky above, terrain below, the fog colour near the horizon.
#include <unistd.h>

#include <cmath>

#include "core/objects.h"
#include "core/graphics.h"
#include "core/kinds.h"
#include "game/main_loop.h"
#include "game/mission_load.h"
#include "game_records.h"
#include "gl_fixture.h"
#include "render/battle_frame.h"

namespace {

class MissionView : public gltest::GlTest {
protected:
    void TearDown() override {
        gltest::ReleaseGameRecords(D(), s);
        gltest::GlTest::TearDown();
    }
    MainLoopState s;
};

TEST_F(MissionView, SkyAboveTerrainBelowFogAtTheHorizon) {
    if (!D()) return;
    ASSERT_TRUE(gltest::CreateGameRecords(D(), s)) << "no data tree at " TIRVANE_DATA;
    gltest::LoadGameKinds(D(), s);
    MainSystem* p = s.pMainSystemST;
    nowarea* a = s.pareast;

    p->MissionNo = 1;
    p->PlaneSelectList = 0;
    p->PlaneSelectCursor = 1;
    ASSERT_TRUE(MissionLoad_Load(&s));
    ASSERT_NE(a->pPlayerPlane, nullptr);
    p->pViewPlane = a->pPlayerPlane;
    p->MainFlag = 1000;

    // From the start position, along the start heading, 15 degrees below the horizon: the
    // horizon then lies at row 240 - 240 tan 15° / tan 22.5° ≈ 85.
    const dx::Matrix& w = a->pPlayerPlane->WorldMatrix;
    const dx::Vec3 eye{w.m[3][0], w.m[3][1], w.m[3][2]};
    const dx::Vec3 front = dx::Vec3Normalize(dx::Vec3{w.m[2][0], 0.0f, w.m[2][2]});
    a->CameraEye = eye;
    a->CameraTarget = eye + front * 1000.0f + dx::Vec3{0, -1000.0f * dx::Tan(15.0f * dx::DegToRad), 0};
    a->CameraUp = dx::Vec3{0, 1, 0};
    keyflag keys{};
    Render(D(), p, a, s.pOnObjectST, s.ptwodimpicst, s.ptwodimpicstRHW, &keys);
    if (const char* dir = std::getenv("TIRVANE_TEST_SHOTS"))
        gldebug::SaveBackBuffer(D(), std::string(dir) + "/mission001_start.png");

    const gltest::Rgb clear = gltest::RgbOf(BattleClearColor);
    const gltest::Rgb fog{int(a->SkyHorizonColor[0] * 255.0f + 0.5f),
                          int(a->SkyHorizonColor[1] * 255.0f + 0.5f),
                          int(a->SkyHorizonColor[2] * 255.0f + 0.5f)};
    auto distance = [](gltest::Rgb x, gltest::Rgb y) {
        return std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
    };
    // Sky: the dome, not the clear colour.
    for (int x : {20, 320, 620}) {
        const gltest::Rgb c = gltest::RgbOf(Pixel(x, 20));
        EXPECT_GT(distance(c, clear), 40) << "sky at " << x << ",20";
    }
    // Just below the horizon the ground lies beyond the fog's end: the fog colour.
    for (int x : {100, 320, 540}) {
        const gltest::Rgb c = gltest::RgbOf(Pixel(x, 92));
        EXPECT_LE(distance(c, fog), 24) << "horizon at " << x << ",92";
    }
    // The bottom rows show the terrain itself, well away from the fog colour.
    int terrain = 0;
    for (int x = 20; x < 640; x += 60)
        if (distance(gltest::RgbOf(Pixel(x, 470)), fog) > 40) ++terrain;
    EXPECT_GE(terrain, 8) << "terrain below";
}

}  // namespace
