// A battle frame as the real device draws it: a flat generated terrain seen from a start
// position, level, heading north. The sky dome fills the top, the ground the bottom, and the
// ground near the horizon has faded into the fog colour (the horizon colour).
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "core/objects.h"
#include "core/graphics.h"
#include "core/mission_files.h"
#include "files.h"
#include "gl_fixture.h"
#include "render/battle_frame.h"
#include "render/terrain.h"

// Our generator's designs, for the terrain files the frame's mission reads.
#include "terrain_design.h"

namespace {

class BattleFrameGl : public gltest::GlTest {
protected:
    void TearDown() override {
        if (p) {
            p->pViewPlane = nullptr;
            FreeDx(p, a, sky, rhw);
            ReleaseRunBuffers(p, a, sky, rhw);
            MainSystem_Destroy(p);
            nowarea_Destroy(a);
        }
        pDevice = nullptr;
        if (!temp.empty()) std::system(("rm -rf '" + temp + "'").c_str());
        gltest::GlTest::TearDown();
    }

    // The records, the start-up buffers and textures, and mission 1's terrain from design 0.
    void Prepare(int design = 0) {
        ASSERT_EQ(chdir(TIRVANE_DATA), 0) << "no data tree at " TIRVANE_DATA;
        pDevice = D();
        p = MainSystem_Create();
        a = nowarea_Create();
        areasettings(a);
        ASSERT_EQ(InitFVF(p, a, &db, sky, rhw), 0);
        ASSERT_NE(p->MapTexture[1], nullptr) << "Green_Base";
        ASSERT_NE(a->BattleTexture[2], nullptr) << "Sky01";
        for (int x = 0; x < 160; ++x)
            for (int z = 0; z < 160; ++z)
                p->TileVertexBuffers[x][z] = D()->CreateVertexBuffer(440, gfx::FVF_VERTEX_TEX2);

        char tmpl[] = "/tmp/tirvane-frame-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        temp = tmpl;
        const std::string dir = temp + "/" + MissionFilePath(1, "");
        ASSERT_TRUE(files::MakeDirs(dir));
        const assetgen::TerrainFiles t = assetgen::DesignTerrain(design);
        std::ofstream(dir + "MapAlt.txt") << assetgen::MapAltText(t);
        std::ofstream(dir + "MapTexNo.txt") << assetgen::MapTexNoText(t);
        std::ofstream(dir + "MapTexSetNo.txt") << assetgen::MapTexSetNoText(t);
        ASSERT_EQ(chdir(temp.c_str()), 0);
        p->MissionNo = 1;
        MapRelation_Initialize(D(), p, a);
        ASSERT_EQ(chdir(TIRVANE_DATA), 0);
        Movement_SkyColor(a, sky);

        // A low start (300 above the ground), level, heading north, seen from the cockpit.
        plane.SetPositionAndPosture({0, 0, 1}, {0, 1, 0}, {80000, 300, 42000});
        p->pViewPlane = &plane;
        a->CameraEye = dx::Vec3{80000, 300, 42000};
        a->CameraTarget = dx::Vec3{80000, 300, 43000};
        a->CameraUp = dx::Vec3{0, 1, 0};
        p->MainFlag = 1000;
        a->CameraMode = 2;  // fly-by: no head-up display over the picture looked at
    }

    MainSystem* p = nullptr;
    nowarea* a = nullptr;
    DB_Status db{};
    OnObject onObjects[4] = {};
    twodimpic sky[4] = {};
    twodimpicRHW rhw[5] = {};
    keyflag keys{};
    CPlane plane;
    std::string temp;
};

TEST_F(BattleFrameGl, SkyAboveGroundBelowFogAtTheHorizon) {
    if (!D()) return;
    Prepare();
    if (HasFatalFailure()) return;
    Render(D(), p, a, onObjects, sky, rhw, &keys);
    EXPECT_EQ(p->MainFlag, 1000);

    // The fog colour is the horizon colour: 0.64 grey.
    const gltest::Rgb fog{163, 163, 163};
    const gltest::Rgb clear = gltest::RgbOf(BattleClearColor);

    // Sky: the dome covers the upper half (a culled dome would leave the clear colour).
    for (int y : {10, 60, 120, 200})
        for (int x : {20, 320, 620}) {
            const gltest::Rgb c = gltest::RgbOf(Pixel(x, y));
            EXPECT_GT(std::abs(c.r - clear.r) + std::abs(c.g - clear.g) + std::abs(c.b - clear.b), 40)
                << "sky at " << x << "," << y << " is the clear colour";
            EXPECT_GE(c.b + 8, c.g) << "sky at " << x << "," << y << " is not green";
        }

    // Ground: the grass texture under the shade and the sky tint, little fogged this close.
    for (int y : {440, 470})
        for (int x : {40, 320, 600}) {
            const gltest::Rgb c = gltest::RgbOf(Pixel(x, y));
            EXPECT_GT(c.g, c.r + 15) << "ground at " << x << "," << y;
            EXPECT_GT(c.g, c.b + 15) << "ground at " << x << "," << y;
            EXPECT_LT(c.g, 200) << "ground at " << x << "," << y;
        }

    // Ground 7,500 to 9,000 ahead (beyond the fog end, 300 × 0.4 + 7300 = 7420): rows 260..262
    // in the middle of the screen are the fog colour alone.
    EXPECT_TRUE(Region(300, 260, 340, 263, fog, 4));
    // Nearer, the fog thins: the ground there is no longer grey.
    const gltest::Rgb mid = gltest::RgbOf(Pixel(320, 330));
    EXPECT_GT(mid.g - mid.r, 5) << "ground 1,500 ahead keeps some of its green";

    if (const char* dir = std::getenv("TIRVANE_TEST_SHOTS"))
        gldebug::SaveBackBuffer(D(), std::string(dir) + "/battle_frame.png");
}

// Mission 1's island seen from the sea south of it, looking down at the coast: the sea tiles
// come out blue, the beach and the fields beyond it in their own colours, blended where they
// meet.
TEST_F(BattleFrameGl, IslandFromTheSouth) {
    if (!D()) return;
    Prepare(1);
    if (HasFatalFailure()) return;
    plane.SetPositionAndPosture({0, -0.5f, 1}, {0, 1, 0.5f}, {79000, 1200, 32000});
    a->CameraEye = dx::Vec3{79000, 1200, 32000};
    a->CameraTarget = dx::Vec3{79000, 800, 33000};
    Render(D(), p, a, onObjects, sky, rhw, &keys);
    if (const char* dir = std::getenv("TIRVANE_TEST_SHOTS"))
        gldebug::SaveBackBuffer(D(), std::string(dir) + "/island.png");

    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gldebug::ReadPixels(D(), true, &px, &w, &h));
    auto count = [&](int y0, int y1, auto pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < int(w); ++x) {
                const uint8_t* q = &px[(size_t(y) * w + x) * 4];
                n += pred(int(q[0]), int(q[1]), int(q[2]));
            }
        return n;
    };
    auto sea = [](int r, int g, int b) { return b > r + 30 && b > g + 10; };
    auto land = [](int r, int g, int b) { return !(b > r + 10) && (g > b + 8 || r > b + 8); };
    // The sea below, the coast and the island beyond it.
    EXPECT_GT(count(300, 480, sea), 640 * 180 * 9 / 10);
    EXPECT_GT(count(130, 200, land), 640 * 70 / 2);
}

}  // namespace
