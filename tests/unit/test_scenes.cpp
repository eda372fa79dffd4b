// Scripted scenes: when a scene starts, how many frames it plays and how decide ends it, and
// the camera keys (passing keys, snapping, gliding with the field-of-view divisor, holding).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/object_release.h"
#include "records/mission_records.h"
#include "game/screen_states.h"
#include "flight_world.h"
#include "platform/null/null_backend.h"
#include "screens/scenes.h"

namespace {

// One row of a scripted camera path. Keys turns it into a list node, with k as the field-of-view
// divisor: 4 gives pi / 4, 8 gives pi / 8.
struct Key {
    int frame, mode;
    float k;
    float x;  // eye and look-at x (the look-at 1000 ahead of the eye in z)
};

struct Scenes : ::testing::Test {
    flightworld::World w;
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    twodimpic buffers[8] = {};
    keyflag k{};

    void TearDown() override { Release_Scene_Camera_All(w.p); }
    // Replaces the camera list, so a looping test can call it once per case. Nodes are allocated
    // here and go back through Release_Scene_Camera_All, at the next call or in TearDown.
    void Keys(const std::vector<Key>& keys) {
        Release_Scene_Camera_All(w.p);
        // link is the address of the pointer to fill next: the list head first, then the last
        // node's pNext. The keys therefore stay in the order given, the first without a special
        // case.
        ST_Scene_Camera** link = &w.p->pSceneCameraList;
        for (const Key& key : keys) {
            ST_Scene_Camera* c = new ST_Scene_Camera{};
            c->KeyFrame = key.frame;
            c->KeyType = key.mode;
            c->FovDivisor = key.k;
            c->Eye = dx::Vec3{key.x, 3000, 0};
            c->LookAt = dx::Vec3{key.x, 2800, 1000};
            *link = c;
            link = &c->pNext;
        }
        // The camera steps start from the current key, so it has to point into the new list and
        // not at a node of the old one.
        w.p->pSceneCameraNow = w.p->pSceneCameraList;
    }
    // Fills row 0 of the scene tables and selects it. Scene_StartCheck must run afterwards for the
    // values to count.
    void Table(int enabled, int start, int end) {
        w.p->SceneNo = 0;
        w.p->SceneEnabled[0] = enabled;
        w.p->SceneStartFrame[0] = start;
        w.p->SceneEndFrame[0] = end;
    }
    // Finds the current key by its address, since two keys may share a frame number. Gives -1 if
    // it is not in the list.
    int KeyIndex() const {
        int i = 0;
        for (const ST_Scene_Camera* c = w.p->pSceneCameraList; c; c = c->pNext, ++i)
            if (c == w.p->pSceneCameraNow) return i;
        return -1;
    }
    // Plays the scene as the state machine does until it hands over (or `limit` frames);
    // returns the scene frames drawn.
    std::vector<uint32_t> Play(int decideAt = -1, int limit = 1000) {
        std::vector<uint32_t> drawn;
        const uint32_t presents = nullgfx::PresentCount();
        // The limit keeps a scene that never hands over from hanging the test.
        for (int n = 0; n < limit && w.p->MainFlag == MainFlag_Scene; ++n) {
            if (n == decideAt) k.KeyDecide = 1;
            // A frame counts as drawn only if the present count moved during Scene_Main.
            // SceneFrame is read after the call, so a decide that jumps to the end shows up in the
            // recorded number.
            const uint32_t before = nullgfx::PresentCount();
            Scene_Main(device.get(), w.p, w.a, nullptr, buffers, buffers, &k);
            if (nullgfx::PresentCount() != before) drawn.push_back(w.p->SceneFrame);
        }
        // Catches a frame that presents twice: drawn would grow by one, the present count by two.
        EXPECT_EQ(nullgfx::PresentCount() - presents, drawn.size());
        return drawn;
    }
};

TEST_F(Scenes, AnEnabledSceneStartsAtItsFirstFrame) {
    Keys({{0, 0, 4, 100}});
    const struct {
        int enabled, start, flag;
        uint32_t frame;
    } cases[] = {{1, 25, MainFlag_Scene, 25}, {0, 25, MainFlag_Battle, 999}};
    for (const auto& c : cases) {
        w.p->MainFlag = MainFlag_Battle;
        // 999 is a mark: a disabled scene must leave the frame counter untouched as well as the
        // flag.
        w.p->SceneFrame = 999;
        Table(c.enabled, c.start, 300);
        Scene_StartCheck(device.get(), w.p, w.a);
        EXPECT_EQ(w.p->MainFlag, c.flag);
        EXPECT_EQ(w.p->SceneFrame, c.frame);
    }
    // Without a camera key there is no scene to look through.
    Release_Scene_Camera_All(w.p);
    w.p->MainFlag = MainFlag_Battle;
    Table(1, 0, 300);
    Scene_StartCheck(device.get(), w.p, w.a);
    EXPECT_EQ(w.p->MainFlag, MainFlag_Battle);
}

TEST_F(Scenes, TheScenePlaysFromItsFirstFramePlusOneToItsLast) {
    // The start frame itself is not drawn: 100 to 160 gives 101..160, which is 60 frames. A decide
    // at call 10 still draws that call, hence 11 frames, and the counter then stands at the end
    // frame.
    const struct {
        const char* what;
        int start, end, decideAt;
        size_t frames;
        uint32_t first, last;
    } cases[] = {
        {"frames 0 to 300", 0, 300, -1, 300, 1, 300},
        {"frames 100 to 160", 100, 160, -1, 60, 101, 160},
        {"decide in the first frame", 0, 300, 0, 1, 300, 300},  // drawn as frame 1, then ended
        {"decide later", 0, 300, 10, 11, 1, 300},
        {"an end before the start ends it after one frame", 50, -5, -1, 1, 51, 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second key lies at 400, beyond the end of each case, so the camera is still gliding
        // when the scene ends.
        Keys({{0, 1, 4, 100}, {400, 0, 4, 500}});
        Table(1, c.start, c.end);
        w.p->MainFlag = MainFlag_Battle;
        Scene_StartCheck(device.get(), w.p, w.a);
        const std::vector<uint32_t> drawn = Play(c.decideAt);
        EXPECT_EQ(w.p->MainFlag, MainFlag_Battle);
        ASSERT_EQ(drawn.size(), c.frames);
        if (c.decideAt != 0) {
            EXPECT_EQ(drawn.front(), c.first);
        }
        EXPECT_EQ(w.p->SceneFrame, c.last);
        // The press must be used up, or the same decide would still read as new in the battle that
        // follows.
        EXPECT_NE(k.KeyDecide, 1);
        k = keyflag{};
    }
}

TEST_F(Scenes, TheCameraFollowsItsKeys) {
    const float pi = dx::Pi;
    // The glide works on the divisor, not on the angle. At frame 150, halfway from 100 to 200,
    // divisors 4 and 8 give 6 and so pi / 6; averaging the angles would give 3 * pi / 16. One step
    // passes at most two keys: with three at frame 10 it stops at index 2, and frame 11 reaches
    // index 3, already 1/30 of the way from x 30 to 60, which is 31.
    const struct {
        const char* what;
        std::vector<Key> keys;
        std::vector<uint32_t> frames;  // scene frames stepped through, one camera step each
        int key;                       // current key after the last
        float eyeX, fov;
    } cases[] = {
        {"gliding: the divisor is interpolated", {{100, 1, 4, 0}, {200, 0, 8, 1000}}, {150}, 0, 500, pi / 6},
        {"on its own frame the key holds", {{100, 2, 4, 0}, {200, 0, 8, 1000}}, {100}, 0, 0, pi / 4},
        {"mode 0 holds until the next key", {{100, 0, 4, 0}, {200, 0, 8, 1000}}, {199}, 0, 0, pi / 4},
        {"the next key is reached", {{100, 3, 4, 0}, {200, 0, 8, 1000}}, {200}, 1, 1000, pi / 8},
        {"two keys at one frame pass together", {{0, 1, 4, 0}, {10, 1, 5, 10}, {10, 1, 6, 20}, {30, 0, 6, 40}},
         {10}, 2, 20, pi / 6},
        {"three keys at one frame take two frames", {{0, 1, 4, 0}, {10, 1, 5, 10}, {10, 1, 6, 20}, {10, 1, 7, 30},
         {40, 0, 7, 60}}, {10}, 2, 20, pi / 6},
        {"... and pass on the next frame", {{0, 1, 4, 0}, {10, 1, 5, 10}, {10, 1, 6, 20}, {10, 1, 7, 30},
         {40, 0, 7, 60}}, {10, 11}, 3, 31, pi / 7.0f},
        {"before the first key the camera holds it", {{50, 1, 4, 0}, {100, 0, 8, 1000}}, {10}, 0, 0, pi / 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Keys(c.keys);
        // The current key carries over from step to step, so the list of frames matters and not
        // just its last entry.
        for (uint32_t f : c.frames) {
            w.p->SceneFrame = f;
            Scene_Movement_Camera(w.p, w.a);
        }
        EXPECT_EQ(KeyIndex(), c.key);
        EXPECT_FLOAT_EQ(w.a->CameraEye.x, c.eyeX);
        EXPECT_FLOAT_EQ(w.a->CameraTarget.x, c.eyeX);
        EXPECT_FLOAT_EQ(w.a->CameraTarget.z, 1000.0f);
        EXPECT_FLOAT_EQ(w.a->FieldOfView, c.fov);
        EXPECT_EQ(w.a->CameraUp.y, 1.0f);
    }
}

// At frame 50 the first key glides halfway to x 500. At 150 the key with mode 5 becomes current
// but writes no camera values: x is neither its own 1000 nor the 1500 a glide would give.
TEST_F(Scenes, AnUnknownModeLeavesTheCameraWhereItWas) {
    Keys({{0, 1, 4, 0}, {100, 5, 4, 1000}, {200, 0, 4, 2000}});
    w.p->SceneFrame = 50;
    Scene_Movement_Camera(w.p, w.a);
    EXPECT_FLOAT_EQ(w.a->CameraEye.x, 500.0f);
    w.p->SceneFrame = 150;
    Scene_Movement_Camera(w.p, w.a);
    EXPECT_EQ(KeyIndex(), 1);
    EXPECT_FLOAT_EQ(w.a->CameraEye.x, 500.0f);
    EXPECT_FLOAT_EQ(w.a->FieldOfView, dx::Pi / 4);
}

}  // namespace
