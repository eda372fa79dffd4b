// The title screen run by the real main loop on the headless backend over the generated data
// tree: its two items and their keys (a table of one-frame key combinations), the decide that
// led to it, the demo battle of mission 999, the 2-D layers of its frame, and a title without
// mission 999 or without any plane to follow.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "battle/object_release.h"
#include "core/objects.h"
#include "game/main_loop.h"
#include "game/screen_states.h"
#include "platform/null/null_backend.h"
#include "platform/null/snd_null.h"
#include "screens/title.h"
#include "sys.h"

namespace {

// Read afresh on each call, and called only while WinMain is running the frame hook, so no pointer
// is carried from one run of the loop into the next.
MainSystem* P() { return pTempMainSystemST; }
nowarea* A() { return MainLoop_Current()->pareast; }

// Sums the play counts of all the cursor sound's buffers, skipping empty slots. The total only has
// meaning as a difference between two moments of the same run.
uint32_t CursorSounds() {
    uint32_t n = 0;
    for (snd::Buffer* b : P()->pSE_Kursor)
        if (b) n += nullsnd::State(b).playCount;
    return n;
}

class Title : public ::testing::Test {
public:
    void SetUp() override {
        nullsys::ResetAll();
        nullsnd::Reset();
        // An empty saved_ means the directory could not be read; TearDown then leaves the working
        // directory as it is.
        if (!getcwd(saved_, sizeof saved_)) saved_[0] = 0;
        if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
    }
    void TearDown() override {
        nullsys::SetFrameHook(nullptr);
        nullsys::ResetAll();
        nullsnd::Reset();
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        // Leave the temporary tree before deleting it, since the working directory may be inside
        // it.
        if (saved_[0] && chdir(saved_) != 0) {}
        if (!temp_.empty()) {
            // rm removes the symbolic links themselves and does not follow them, so the generated
            // data they point to stays.
            const std::string cmd = "rm -rf '" + temp_ + "'";
            if (std::system(cmd.c_str()) != 0) {}
        }
    }

    // Runs the main loop; `frame` sees each frame's MainFlag and how many frames it has held,
    // and returns false to end the run.
    void Run(std::function<bool(int flag, uint32_t n)> frame, uint32_t limit = 3000) {
        int last = -1;
        uint32_t n = 0;
        // The hook captures locals of Run by reference, so it has to be taken off again before Run
        // returns.
        nullsys::SetFrameHook([&](uint32_t f) {
            // Releases come before the callback: a key pressed during one hook call goes up at the
            // start of the next, which holds it for exactly one frame.
            for (uint32_t vk : releases_) nullsys::PushKey(vk, false);
            releases_.clear();
            const int flag = P()->MainFlag;
            // Counts consecutive frames with the same flag, from 1. Flags 4, 4, 7 give n = 1, 2,
            // 1, and a flag that comes back later starts at 1 again.
            n = flag == last ? n + 1 : 1;
            last = flag;
            // The limit ends a run whose callback never gets what it waits for; the test then
            // fails on the initial values of its results.
            if (!frame(flag, n) || f >= limit) sys::PostQuitMessage(0);
        });
        EXPECT_EQ(WinMain(), 0);
        nullsys::SetFrameHook(nullptr);
    }
    // To be called from a frame callback: the release is only queued here and is sent by the next
    // hook call.
    void Press(uint32_t vk) {
        nullsys::PushKey(vk, true);
        releases_.push_back(vk);
    }

    // The generated tree without mission 999.
    void UseRootWithoutMission999() {
        // mkdtemp writes the final name into this array, so it must be writable.
        char tmpl[] = "/tmp/tirvane-title-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        // Stored before anything else can fail, so TearDown removes even a half-built tree.
        temp_ = tmpl;
        DIR* d = opendir(TIRVANE_DATA);
        ASSERT_NE(d, nullptr);
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            // DataFile is not linked as a whole, because it is rebuilt below as a real directory
            // holding mission 1 alone.
            if (n == "." || n == ".." || n == "DataFile") continue;
            ASSERT_EQ(symlink((std::string(TIRVANE_DATA) + "/" + n).c_str(), (temp_ + "/" + n).c_str()), 0);
        }
        closedir(d);
        ASSERT_EQ(mkdir((temp_ + "/DataFile").c_str(), 0755), 0);
        // A link's relative target would be resolved from the link's own directory, so
        // TIRVANE_DATA has to be an absolute path.
        ASSERT_EQ(symlink(TIRVANE_DATA "/DataFile/Mission001", (temp_ + "/DataFile/Mission001").c_str()), 0);
        ASSERT_EQ(chdir(temp_.c_str()), 0);
    }

private:
    char saved_[PATH_MAX] = {};
    std::string temp_;
    std::vector<uint32_t> releases_;
};

// Up and down each switch the item (both in one frame leave it), each with the cursor sound;
// decide goes by the item shown before the frame's switches.
TEST_F(Title, ItemKeys) {
    const struct {
        const char* what;
        // The item selected before the keys go down; the want fields and sounds describe the state
        // one frame later.
        int item;
        std::vector<uint32_t> keys;
        int wantItem, wantFlag;
        // Up, down and decide add one sound each: up with down moves the item from 0 to 1 and
        // back, ending at 0 with 2 sounds.
        uint32_t sounds;
    } cases[] = {
        {"down", 0, {sys::VK_DOWN}, 1, MainFlag_Opening, 1},
        {"up", 1, {sys::VK_UP}, 0, MainFlag_Opening, 1},
        {"up from the first item", 0, {sys::VK_UP}, 1, MainFlag_Opening, 1},
        {"up and down together", 0, {sys::VK_UP, sys::VK_DOWN}, 0, MainFlag_Opening, 2},
        {"decide on single player", 0, {sys::VK_RETURN}, 0, MainFlag_MenuInit, 1},
        {"decide on network play", 1, {sys::VK_RETURN}, 1, MainFlag_NetworkInit, 1},
        {"decide with down, on single player", 0, {sys::VK_RETURN, sys::VK_DOWN}, 1, MainFlag_MenuInit, 2},
        {"decide with up, on network play", 1, {sys::VK_UP, sys::VK_RETURN}, 0, MainFlag_NetworkInit, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp ran once for the whole table, while each case starts the main loop anew, so the
        // backends are reset here too.
        nullsys::ResetAll();
        nullsnd::Reset();
        int item = -1, flag = -1;
        uint32_t before = 0, sounds = 0;
        bool pressed = false;
        Run([&](int f, uint32_t n) {
            // Tested before the press below, so the results are read on the hook call after it,
            // when the keys have had their one frame.
            if (pressed) {
                item = P()->GameMode;
                flag = f;
                sounds = CursorSounds() - before;
                return false;
            }
            if (f == MainFlag_Opening && n == 3) {
                // The item is set directly rather than by keys, and the sound count is taken
                // before the press, so only the tested keys count.
                P()->GameMode = c.item;
                before = CursorSounds();
                for (uint32_t vk : c.keys) Press(vk);
                pressed = true;
            }
            return true;
        });
        EXPECT_EQ(item, c.wantItem);
        EXPECT_EQ(flag, c.wantFlag);
        EXPECT_EQ(sounds, c.sounds);
    }
}

TEST_F(Title, TheDecideThatLedHereIsNotSeen) {
    int decideAtLoad = -1;
    uint32_t titleFrames = 0;
    Run([&](int f, uint32_t n) {
        if (f == MainFlag_StartUpWait) KeyFlagst.KeyDecide = 1;  // a decide not yet acted on
        // The value 2 expected here shows that the decide is still set when loading begins;
        // without that, a title that stays would prove nothing.
        if (f == MainFlag_OpeningLoad && n == 1) decideAtLoad = KeyFlagst.KeyDecide;
        if (f == MainFlag_Opening) titleFrames = n;
        // Stops at the thirtieth title frame, or at once if the menu starts, which leaves
        // titleFrames below 30.
        return !(f == MainFlag_Opening && n == 30) && f != MainFlag_MenuInit;
    });
    EXPECT_EQ(decideAtLoad, 2);
    EXPECT_EQ(titleFrames, 30u) << "the title stays";
}

// Mission 999's planes fly over mission 1's terrain under a grey sky, seen in fly-by; the
// plane of the start position follows its route and never fires.
TEST_F(Title, TheDemoBattleFlies) {
    int planes = 0, firstId = 0, cameraMode = -1, firstKind = -1;
    float sky[6] = {};
    std::vector<dx::Vec3> start;
    float moved = 0;
    int startPlaneLaunches = 0;
    bool eyeFinite = true;
    Run([&](int f, uint32_t n) {
        if (f != MainFlag_Opening) return true;
        MainSystem* p = P();
        nowarea* a = A();
        if (n == 2) {
            for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
                ++planes;
                // Row 3 of the world matrix holds the position. start[0] belongs to the head of
                // the list, the plane measured again at frame 600.
                start.push_back({c->WorldMatrix.m[3][0], c->WorldMatrix.m[3][1], c->WorldMatrix.m[3][2]});
            }
            firstId = p->pPlaneList ? p->pPlaneList->ID : 0;
            firstKind = p->pPlaneList && p->pPlaneList->pKind ? p->pPlaneList->pKind->NameNo : -1;
            cameraMode = a->CameraMode;
            for (int i = 0; i < 3; ++i) sky[i] = a->SkyHorizonColor[i], sky[3 + i] = a->SkyZenithColor[i];
        }
        // Runs on every title frame, so a weapon in flight is counted once per frame; only zero
        // against non-zero matters.
        for (CWeapon* w = p->pWeaponList; w; w = w->pNext)
            if (w->WeaponState != WeaponState_Pylon && w->pCPlane_Launch == p->pPlaneList) ++startPlaneLaunches;
        eyeFinite = eyeFinite && std::isfinite(a->CameraEye.x) && std::isfinite(a->CameraEye.y);
        if (n == 600) {
            const CPlane* c = p->pPlaneList;
            if (c) {
                // Horizontal distance in a straight line: height is left out, and a curved route
                // counts for less than the path flown.
                const float dx = c->WorldMatrix.m[3][0] - start[0].x, dz = c->WorldMatrix.m[3][2] - start[0].z;
                moved = std::sqrt(dx * dx + dz * dz);
            }
            return false;
        }
        return true;
    });
    EXPECT_GE(planes, 5) << "the start plane and mission 999's plane list";
    EXPECT_EQ(firstId, ID_Player);
    EXPECT_EQ(firstKind, 2);
    EXPECT_EQ(cameraMode, 2);
    // Horizon colour first, then zenith. The comparison is exact, so the colours must be these
    // very float values.
    EXPECT_EQ(std::vector<float>(sky, sky + 6), std::vector<float>({0.64f, 0.64f, 0.64f, 0.99f, 0.99f, 0.99f}));
    EXPECT_GT(moved, 500.0f) << "ten seconds of flight";
    EXPECT_EQ(startPlaneLaunches, 0);
    EXPECT_TRUE(eyeFinite);
}

// The title frame ends with its 2-D layers: the picture, the highlight on the item, the two
// captions, in that order, drawn unfogged without depth writes for the picture.
TEST_F(Title, TheTwoDimensionalLayers) {
    std::vector<nullgfx::Record> frame;
    uint32_t titleTex = 0, menuTex = 0;
    Run([&](int f, uint32_t n) {
        if (f != MainFlag_Opening) return true;
        if (n == 4) {
            P()->GameMode = 1;
            // Recording from this hook call to the next captures one frame. Item 1 is selected
            // first, which puts the highlight around the second caption.
            nullgfx::ClearLog();
            nullgfx::SetRecording(true);
            return true;
        }
        if (n == 5) {
            nullgfx::SetRecording(false);
            frame = nullgfx::Log();
            // The ids are read inside the loop, while the textures still exist; 0 stands for a
            // missing texture.
            titleTex = P()->TitleTexture ? P()->TitleTexture->Id() : 0;
            menuTex = P()->TitleMenuTexture ? P()->TitleMenuTexture->Id() : 0;
            return false;
        }
        return true;
    });
    // These point into frame, which must not change while they are in use.
    std::vector<const nullgfx::Record*> draws;
    for (const auto& r : frame)
        if (r.kind == nullgfx::Record::Draw) draws.push_back(&r);
    // The loop below indexes back from the end by four, so fewer draws would run off the front.
    ASSERT_GE(draws.size(), 4u);
    ASSERT_NE(titleTex, 0u);
    const struct {
        // Screen corners, then texture corners in texels, then the texture's size. Each layer is
        // drawn at one texel per pixel: the picture is 571 - 69 = 502 wide on screen and 507 - 5 =
        // 502 in the texture. The highlight reaches 4 pixels beyond its caption on each side, 259
        // against 263.
        float x0, y0, x1, y1, u0, v0, u1, v1, tex;
        uint32_t texture;
        float r, g, b;
    } want[] = {
        {69, 77.5f, 571, 402.5f, 5, 5, 507, 330, 512, titleTex, 0.99f, 0.99f, 0.99f},
        {259, 441, 381, 471, 3, 58, 125, 88, 128, menuTex, 0.2f, 0.2f, 0.6f},
        {263, 415, 377, 437, 3, 3, 117, 25, 128, menuTex, 0.2f, 0.6f, 0.2f},
        {263, 445, 377, 467, 3, 30, 117, 52, 128, menuTex, 0.2f, 0.6f, 0.2f},
    };
    // A negative entry leaves that layer's alpha unchecked.
    const float alpha[] = {0.79f, -1, 0.9f, 0.99f};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const nullgfx::Record& r = *draws[draws.size() - 4 + i];
        // Vertices 0 and 2 are opposite corners, enough to fix the rectangle.
        const auto v = nullgfx::RhwVertices(r);
        ASSERT_EQ(v.size(), 4u);
        EXPECT_FLOAT_EQ(v[0].x, want[i].x0);
        EXPECT_FLOAT_EQ(v[0].y, want[i].y0);
        EXPECT_FLOAT_EQ(v[2].x, want[i].x1);
        EXPECT_FLOAT_EQ(v[2].y, want[i].y1);
        EXPECT_NEAR(v[0].u * want[i].tex, want[i].u0, 1e-3);
        EXPECT_NEAR(v[0].v * want[i].tex, want[i].v0, 1e-3);
        EXPECT_NEAR(v[2].u * want[i].tex, want[i].u1, 1e-3);
        EXPECT_NEAR(v[2].v * want[i].tex, want[i].v1, 1e-3);
        EXPECT_EQ(r.texture[0], want[i].texture);
        // Packed as alpha, red, green, blue from the top byte down. The tolerance of 0.005 is just
        // over one step of 1/255, so 0.99 stored as 252 (0.988) passes.
        const uint32_t c = v[0].color;
        EXPECT_NEAR(((c >> 16) & 0xFF) / 255.0f, want[i].r, 0.005f);
        EXPECT_NEAR(((c >> 8) & 0xFF) / 255.0f, want[i].g, 0.005f);
        EXPECT_NEAR((c & 0xFF) / 255.0f, want[i].b, 0.005f);
        if (alpha[i] >= 0) { EXPECT_NEAR((c >> 24) / 255.0f, alpha[i], 0.005f); }
        EXPECT_EQ(r.states[static_cast<int>(gfx::RS::FogEnable)], 0u);
    }
    EXPECT_EQ(draws[draws.size() - 4]->states[static_cast<int>(gfx::RS::ZWriteEnable)], 0u);
    // With Present last, nothing is drawn over the four layers.
    EXPECT_EQ(frame.back().kind, nullgfx::Record::Present);
}

// Without mission 999 the title still runs and leads on; and with no plane left to follow the
// camera holds still instead of looking nowhere.
TEST_F(Title, WithoutMission999OrAnyPlaneTheTitleStillRuns) {
    UseRootWithoutMission999();
    // A failed ASSERT in the helper returns only from the helper, so the test has to stop itself.
    if (HasFatalFailure()) return;
    bool reachedMenu = false, finite = true;
    testing::internal::CaptureStdout();
    Run([&](int f, uint32_t n) {
        // From the next frame on the camera has no plane to follow, and the checks below begin
        // there.
        if (f == MainFlag_Opening && n == 10) Release_CPlane_All(P(), A());
        if (f == MainFlag_Opening && n > 10) {
            const nowarea* a = A();
            const dx::Vec3 d = a->CameraTarget - a->CameraEye;
            // Eye and target must differ, or the view would have no direction. One bad frame keeps
            // the result false.
            finite = finite && std::isfinite(a->CameraEye.x) && (d.x != 0 || d.y != 0 || d.z != 0);
        }
        // The decide comes after some ninety frames without planes, so reaching the menu also
        // shows that the title lasted through them.
        if (f == MainFlag_Opening && n == 100) Press(sys::VK_RETURN);
        if (f == MainFlag_Menu) {
            reachedMenu = true;
            return false;
        }
        return true;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(reachedMenu);
    EXPECT_TRUE(finite);
    EXPECT_NE(out.find("Mission999"), std::string::npos) << "the missing files are reported";
}

}  // namespace
