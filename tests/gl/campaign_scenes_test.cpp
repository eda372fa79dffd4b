// The campaign's missions as the game loads them from the generated data tree: every mission
// loads without a single reader message, every opening scene shows its aircraft a few hundred
// units from the camera over ground inside the fog, never an empty sky, and the title demo's
// fight stays in the title camera's view.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/objects.h"
#include "core/graphics.h"
#include "core/kinds.h"
#include "game/main_loop.h"
#include "core/mission_files.h"
#include "game/mission_load.h"
#include "game_records.h"
#include "gl_fixture.h"
#include "screens/scenes.h"
#include "screens/title.h"
#include "battle/camera.h"

namespace {

// The numbers of the mission directories in the data tree, ascending.
std::vector<int> MissionNumbers() {
    std::vector<int> out;
    if (DIR* d = opendir("DataFile")) {
        while (dirent* e = readdir(d)) {
            int n = 0;
            char rest = 0;
            if (std::sscanf(e->d_name, "Mission%3d%c", &n, &rest) == 1 &&
                std::string(e->d_name).size() == 10)
                out.push_back(n);
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class Campaign : public gltest::GlTest {
protected:
    void SetUp() override {
        gltest::GlTest::SetUp();
        if (!D()) return;
        ASSERT_TRUE(gltest::CreateGameRecords(D(), s)) << "no data tree at " TIRVANE_DATA;
        gltest::LoadGameKinds(D(), s);
        missions = MissionNumbers();
    }
    void TearDown() override {
        gltest::ReleaseGameRecords(D(), s);
        gltest::GlTest::TearDown();
    }

    // The mission loaded as after plane selection (the first owned plane).
    bool Load(int no) {
        MainSystem* p = s.pMainSystemST;
        p->MissionNo = no;
        p->PlaneSelectList = 0;
        p->PlaneSelectCursor = 1;
        if (!MissionLoad_Load(&s)) return false;
        p->pViewPlane = s.pareast->pPlayerPlane;
        return true;
    }

    // The frame drawn for the scene's current frame, read back.
    std::vector<uint8_t> SceneFrame() {
        keyflag keys{};
        Scene_Render(D(), s.pMainSystemST, s.pareast, s.pOnObjectST, s.ptwodimpicst, s.ptwodimpicstRHW, &keys);
        std::vector<uint8_t> px;
        uint32_t w = 0, h = 0;
        gldebug::ReadPixels(D(), true, &px, &w, &h);
        return px;
    }

    MainLoopState s;
    std::vector<int> missions;
};

TEST_F(Campaign, EveryMissionLoadsWithoutAReaderMessage) {
    if (!D()) return;
    ASSERT_GE(missions.size(), 8u) << "the campaign's seven missions and the title demo";
    nowarea* a = s.pareast;
    for (int no : missions) {
        testing::internal::CaptureStdout();
        if (no == 999) {
            // The title demo: routes, start position and planes only, as the title reads them.
            LoadFile_Pattern_Main(a, 999);
            LoadFile_AreaSetting_MyPosition(s.pMainSystemST, a, 999, 2);
            LoadFile_PlaneList(s.pMainSystemST, a, 999);
        } else {
            // The briefing's pages and markers (before the load, as the game does), then the load.
            LoadFile_AreaSetting_MyPosition(s.pMainSystemST, a, no, 2);
            LoadFile_BriefingText(a, no);
            LoadFile_PlaneList_Briefing(a, no);
            EXPECT_NE(a->BriefFirstPage, nullptr) << "mission " << no << ": no briefing page";
            Release_BriefingText(a);
            Release_Briefing_PlaneObj_All(a);
            EXPECT_TRUE(Load(no)) << "mission " << no;
            EXPECT_NE(a->pBattleMsgList, nullptr) << "mission " << no << ": no radio message";
        }
        fflush(stdout);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, "") << "mission " << no;
        All_Release_NotSE(s.pMainSystemST, a, s.pDB_StatusST);
    }
}

TEST_F(Campaign, EveryOpeningSceneShowsItsAircraftOverTheGround) {
    if (!D()) return;
    MainSystem* p = s.pMainSystemST;
    nowarea* a = s.pareast;
    int scenes = 0;
    for (int no : missions) {
        if (no == 999) continue;
        ASSERT_TRUE(Load(no)) << "mission " << no;
        if (!p->SceneEnabled[0]) continue;
        ++scenes;
        const uint32_t first = uint32_t(p->SceneStartFrame[0]), last = uint32_t(p->SceneEndFrame[0]);
        p->SceneNo = 0;
        p->SceneFrame = first;
        p->pSceneCameraNow = p->pSceneCameraList;
        // The first, a middle and the last frame of the scene.
        for (uint32_t at : {first + 1, (first + last) / 2, last}) {
            while (p->SceneFrame < at) Scene_Movement(p, a);
            const std::vector<uint8_t> with = SceneFrame();
            if (const char* dir = std::getenv("TIRVANE_TEST_SHOTS")) {
                char name[64];
                std::snprintf(name, sizeof name, "/scene%03d_%04u.png", no, at);
                gldebug::SaveBackBuffer(D(), std::string(dir) + name);
            }
            // The same frame without the scene's aircraft: what differs is the aircraft.
            CSceneObject* objects = p->pSceneObjectList;
            p->pSceneObjectList = nullptr;
            const std::vector<uint8_t> without = SceneFrame();
            p->pSceneObjectList = objects;
            ASSERT_EQ(with.size(), without.size());
            ASSERT_EQ(with.size(), size_t(640 * 480 * 4));

            int aircraft = 0;
            for (size_t i = 0; i < with.size(); i += 4)
                if (std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                        std::abs(with[i + 2] - without[i + 2]) > 30)
                    ++aircraft;
            // A plane a few hundred units off covers a few hundred pixels; one 5000 units
            // away, a handful.
            EXPECT_GE(aircraft, 600) << "mission " << no << " frame " << at << ": aircraft too small or out of view";

            // The ground: the lowest rows show the terrain's texture (neighbouring pixels
            // differ), where a sky or ground lost in the fog is a smooth gradient.
            int textured = 0, samples = 0;
            for (int y = 400; y < 480; y += 4)
                for (int x = 0; x + 3 < 640; x += 4) {
                    const uint8_t* q = &without[(size_t(y) * 640 + x) * 4];
                    const uint8_t* r = q + 3 * 4;
                    ++samples;
                    if (std::abs(q[0] - r[0]) + std::abs(q[1] - r[1]) + std::abs(q[2] - r[2]) > 8) ++textured;
                }
            EXPECT_GE(textured * 30, samples) << "mission " << no << " frame " << at << ": no ground below the aircraft";
        }
        All_Release_NotSE(p, a, s.pDB_StatusST);
    }
    EXPECT_GE(scenes, 4) << "missions with an opening scene";
}

TEST_F(Campaign, TheTitleDemoFightsInTheTitleCamerasView) {
    if (!D()) return;
    MainSystem* p = s.pMainSystemST;
    nowarea* a = s.pareast;
    p->MissionNo = 1;
    keyflag keys{};
    Opening_Initialize(D(), p, a, s.pDB_StatusST, &keys);
    ASSERT_NE(p->pViewPlane, nullptr);
    // Half a minute of the demo as the title flies it: the step, then the fly-by camera. A
    // frame counts when some other plane is inside the camera's narrow view (a twelfth of the
    // field of view off its axis is kept clear of the edge) and near enough to be more than a
    // speck: within 3000 of the eye, about ten pixels or more for a fighter.
    int seen = 0;
    const int frames = 1800;
    for (int f = 0; f < frames; ++f) {
        Opening_Movement(D(), p, a, 60);
        CameraSetting_Battle(p, a);
        const dx::Vec3 axis = dx::Vec3Normalize(a->CameraTarget - a->CameraEye);
        const float half = a->FieldOfView * 0.5f;
        bool inView = false;
        for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
            if (c == p->pViewPlane) continue;
            const dx::Vec3 d = dx::Vec3{c->WorldMatrix.m[3][0], c->WorldMatrix.m[3][1], c->WorldMatrix.m[3][2]} -
                               a->CameraEye;
            const float dist = dx::Vec3Length(d);
            if (dist > 3000.0f || dist < 1.0f) continue;
            const float off = dx::Acos(std::clamp(dx::Vec3Dot(d, axis) / dist, -1.0f, 1.0f));
            if (off < half * 11.0f / 12.0f) inView = true;
        }
        seen += inView;
    }
    EXPECT_GE(seen * 5, frames) << seen << " of " << frames << " title frames show a second plane";
}

}  // namespace
