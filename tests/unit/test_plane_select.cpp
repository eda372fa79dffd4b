// Plane selection on the recording device: cursor, list and slide by key, what each frame of a
// slide shows (portraits, plate, bars), the digits, and a golden draw list of one slide frame.
// TIRVANE_RECORD_GOLDEN=1 writes tests/golden/plane_select_frame.txt anew instead of comparing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "core/kinds.h"
#include "game/mission_load.h"
#include "core/random.h"
#include "platform/null/null_backend.h"
#include "screens/plane_select.h"

namespace {

using nullgfx::Record;

void SetList(int* list, std::initializer_list<int> kinds) {
    list[0] = static_cast<int>(kinds.size());
    int i = 1;
    for (int k : kinds) list[i++] = k;
    for (; i < PLANE_KIND_LIST_SIZE; ++i) list[i] = NONE_777;
}

struct PlaneSelect : ::testing::Test {
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    keyflag k{};
    std::map<uint32_t, std::string> names;  // texture id → picture
    void SetUp() override {
        nullsys::ResetAll();
        nullgfx::ClearLog();
        nullgfx::SetFailBeginScene(false);
        MainSystem_Initialize(nullptr, p);
        STPlaneKindDiffSt_Initialize_Main(p);
        uint32_t px = 0xFFFFFFFFu;
        const uint32_t* levels[1] = {&px};
        for (int i = 0; i < 8; ++i) {
            p->PlaneSelectTexture[i] = device->CreateTexture({1, 1, 1, levels});
            names[p->PlaneSelectTexture[i]->Id()] = "PlaneSelectTexture" + std::to_string(i);
        }
        PlaneSelectSettings(device.get(), p);
    }
    void TearDown() override {
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        for (auto*& t : p->PlaneSelectTexture) t->Release();
        Release_STPlaneKindDiffSt(p);
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
    }
    void Frame() { PlaneSelect_Main(device.get(), p, a, nullptr, &k); }
    std::vector<const Record*> Draws() {
        std::vector<const Record*> out;
        for (const Record& r : nullgfx::Log())
            if (r.kind == Record::Draw) out.push_back(&r);
        return out;
    }
};

TEST_F(PlaneSelect, KeysMoveTheCursorStartSlidesAndSwitchLists) {
    struct Case {
        const char* what;
        std::initializer_list<int> owned;
        int cursor, dir;
        float slide;
        int left, right, toggle, decide;
        // after the frame
        int wantCursor, wantList, wantDir;
        float wantSlide;
        int wantLeft, wantRight, wantFlag;
    };
    const Case cases[] = {
        {"left on the first shows the last", {0, 3, 5}, 1, 0, 0, 1, 0, 0, 0, 3, 0, 2, 290, 2, 0, 0},
        {"right on the last shows the first", {0, 3, 5}, 3, 0, 0, 0, 1, 0, 0, 1, 0, 1, 10, 0, 2, 0},
        {"right in the middle", {0, 3, 5}, 1, 0, 0, 0, 1, 0, 0, 2, 0, 1, 10, 0, 2, 0},
        {"a single plane slides to itself", {4}, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 10, 0, 2, 0},
        {"edges during a slide are not consumed", {0, 3, 5}, 2, 1, 100, 1, 1, 0, 0, 2, 0, 1, 110, 1, 1, 0},
        {"the slide's last step ends it", {0, 3, 5}, 2, 1, 290, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0},
        {"the slide back ends at 0", {0, 3, 5}, 2, 2, 10, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0},
        {"toggle: first plane of the other list; the slide runs on", {0, 3, 5}, 3, 1, 50, 0, 0, 1, 0,
         1, 1, 1, 60, 0, 0, 0},
        {"toggle and left together: left acts on the new list", {0, 3}, 2, 0, 0, 1, 0, 1, 0, 4, 1, 2,
         290, 2, 0, 0},
        {"decide during a slide takes the new plane", {0, 3, 5}, 2, 1, 40, 0, 0, 0, 1, 2, 0, 1, 50, 0,
         0, 990},
    };
    for (const Case& c : cases) {
        SetList(p->OwnedPlaneList, c.owned);
        SetList(p->ProvidedPlaneList, {0, 2, 3, 11});
        p->PlaneSelectList = 0;
        p->PlaneSelectCursor = c.cursor;
        p->PlaneSelectSlideDir = c.dir;
        p->PlaneSelectSlide = c.slide;
        p->MainFlag = 0;
        k = keyflag{};
        k.KeyLeft = c.left;
        k.KeyRight = c.right;
        k.KeyListToggle = c.toggle;
        k.KeyDecide = c.decide;
        Frame();
        EXPECT_EQ(p->PlaneSelectCursor, c.wantCursor) << c.what;
        EXPECT_EQ(p->PlaneSelectList, c.wantList) << c.what;
        EXPECT_EQ(p->PlaneSelectSlideDir, c.wantDir) << c.what;
        EXPECT_EQ(p->PlaneSelectSlide, c.wantSlide) << c.what;
        EXPECT_EQ(k.KeyLeft, c.wantLeft) << c.what;
        EXPECT_EQ(k.KeyRight, c.wantRight) << c.what;
        EXPECT_EQ(k.KeyListToggle, c.toggle ? 2 : 0) << c.what;
        EXPECT_EQ(k.KeyDecide, c.decide ? 2 : 0) << c.what;
        EXPECT_EQ(p->MainFlag, c.wantFlag) << c.what;
    }
}

TEST_F(PlaneSelect, ASlideLastsThirtyFramesAndTheLoadFliesThePlaneUnderTheCursor) {
    SetList(p->ProvidedPlaneList, {0, 2, 3, 11});
    k.KeyListToggle = 1;
    Frame();
    k.KeyLeft = 1;
    int frames = 0;
    do {
        Frame();
        ++frames;
    } while (p->PlaneSelectSlideDir != 0 && frames < 100);
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(p->PlaneSelectCursor, 4);
    EXPECT_EQ(MissionLoad_ChosenPlaneKind(p), 11);
    k.KeyDecide = 1;
    Frame();
    EXPECT_EQ(p->MainFlag, 990);
}

TEST(PlaneSelectPortraits, CellOfEachKind) {
    struct Case {
        int kind;
        bool has;
        int file;
        float x, y;
    } cases[] = {
        {0, true, 0, 30, 30},   {1, true, 0, 360, 30},  {4, true, 0, 360, 360}, {8, true, 0, 690, 690},
        {9, true, 1, 30, 30},   {11, true, 1, 690, 30}, {17, true, 1, 690, 690}, {18, false, 0, 0, 0},
        {-777, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PlaneSelect_PortraitCell cell{};
        ASSERT_EQ(PlaneSelect_Portrait(c.kind, &cell), c.has) << c.kind;
        if (!c.has) continue;
        EXPECT_EQ(cell.File, c.file) << c.kind;
        EXPECT_EQ(cell.TexelX, c.x) << c.kind;
        EXPECT_EQ(cell.TexelY, c.y) << c.kind;
    }
}

TEST_F(PlaneSelect, PlateAndBarsFollowTheSlide) {
    SetList(p->OwnedPlaneList, {0, 3, 5});
    p->PlaneSelectCursor = 2;  // previous 0, current 3, next 5
    struct Case {
        int dir;
        float slide;
        int kind;
        float x, bars;
    } cases[] = {
        {0, 0, 3, 80, 1},
        {1, 0, 0, 80, 1},       {1, 100, 0, -220, 1.0f / 3}, {1, 150, 3, -145, 0},
        {1, 200, 3, -70, 1.0f / 3}, {1, 290, 3, 65, 140.0f / 150},
        {2, 300, 5, 80, 1},     {2, 200, 5, -70, 1.0f / 3},  {2, 150, 5, -145, 0},
        {2, 100, 3, -220, 1.0f / 3}, {2, 10, 3, 50, 140.0f / 150},
    };
    for (const auto& c : cases) {
        p->PlaneSelectSlideDir = c.dir;
        p->PlaneSelectSlide = c.slide;
        const PlaneSelect_PlateState st = PlaneSelect_Plate(p);
        EXPECT_EQ(st.Kind, c.kind) << c.dir << " " << c.slide;
        EXPECT_FLOAT_EQ(st.X, c.x) << c.dir << " " << c.slide;
        EXPECT_FLOAT_EQ(st.BarFactor, c.bars) << c.dir << " " << c.slide;
    }
}

TEST_F(PlaneSelect, IdleFrameShowsTheCurrentPortraitWholeAndItsRatings) {
    SetList(p->OwnedPlaneList, {0, 10});
    p->PlaneSelectCursor = 2;
    STPlaneKindDiffSt* kind = STPlaneKindDiffSt_Find(p, 10);
    kind->PlaneSelect_Speed = 1234;  // only the lowest three digits show
    nullgfx::SetRecording(true);
    const uint32_t presents = nullgfx::PresentCount();
    Frame();
    EXPECT_EQ(nullgfx::PresentCount(), presents + 1);
    auto d = Draws();
    ASSERT_GE(d.size(), 2u);
    // Left half: all of kind 10's portrait (second picture, column 1, row 0).
    auto left = nullgfx::RhwVertices(*d[0]);
    EXPECT_EQ(d[0]->texture[0], p->PlaneSelectTexture[1]->Id());
    EXPECT_EQ(left[0].x, 50.0f);
    EXPECT_EQ(left[2].x, 350.0f);
    EXPECT_EQ(left[0].u * 1024, 360.0f);
    EXPECT_EQ(left[2].u * 1024, 660.0f);
    EXPECT_EQ(left[2].v * 1024, 330.0f);
    // The first bar is 1234 × 0.8 long; its value shows 2, 3, 4.
    const Record* bar = nullptr;
    std::vector<int> digits;
    for (const Record* r : d) {
        auto v = nullgfx::RhwVertices(*r);
        if (v[0].x == 480.0f && v[0].y == 96.0f) bar = r;
        if (v[0].y == 97.0f && v[0].x >= 568.0f) digits.push_back(static_cast<int>(std::lround((v[0].u * 1024 - 78) / 12)));
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(nullgfx::RhwVertices(*bar)[1].x, 480.0f + 1234 * 0.8f);
    EXPECT_EQ(digits, (std::vector<int>{2, 3, 4}));
}

TEST_F(PlaneSelect, AFailedBeginSceneDrawsAndPresentsNothingButTheSlideRuns) {
    nullgfx::SetFailBeginScene(true);
    const uint32_t presents = nullgfx::PresentCount();
    const uint32_t draws = nullgfx::DrawCount();
    k.KeyRight = 1;
    Frame();
    EXPECT_EQ(nullgfx::PresentCount(), presents);
    EXPECT_EQ(nullgfx::DrawCount(), draws);
    EXPECT_EQ(p->PlaneSelectSlide, 10.0f);
}

TEST_F(PlaneSelect, AnEmptyListShowsNoPlaneAndDoesNotMoveTheCursor) {
    SetList(p->OwnedPlaneList, {});
    k.KeyRight = 1;
    Frame();
    EXPECT_EQ(p->PlaneSelectCursor, 1);
    EXPECT_EQ(PlaneSelect_CurrentKind(p), NONE_777);
    // A count beyond the list's size (edited save data) is kept within it.
    p->OwnedPlaneList[0] = 500;
    EXPECT_EQ(PlaneSelect_ListCount(p->OwnedPlaneList), PLANE_KIND_LIST_SIZE - 1);
}

std::string Hex(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    char b[16];
    std::snprintf(b, sizeof b, "%08x", u);
    return b;
}

TEST_F(PlaneSelect, GoldenSlideFrame) {
    // Two thirds into a slide to the next plane of the provided list, arrows and hint shown.
    SetList(p->ProvidedPlaneList, {0, 2, 3, 11});
    p->PlaneSelectList = 1;
    p->PlaneSelectCursor = 3;
    p->PlaneSelectSlideDir = 1;
    p->PlaneSelectSlide = 190;
    nullsys::SetTime(3200);
    Random_Seed(77);
    nullgfx::SetRecording(true);
    Frame();
    std::ostringstream out;
    for (const Record& r : nullgfx::Log()) {
        if (r.kind != Record::Draw) {
            out << (r.kind == Record::Clear ? "clear" : r.kind == Record::BeginScene ? "begin"
                    : r.kind == Record::EndScene ? "end" : "present") << "\n";
            continue;
        }
        out << "draw fan " << r.primCount << " " << names[r.texture[0]] << "\n";
        for (const auto& v : nullgfx::RhwVertices(r)) {
            char b[160];
            std::snprintf(b, sizeof b, "  %s %s %s %s %08x  # %.2f %.2f %.2f %.2f\n", Hex(v.x).c_str(),
                          Hex(v.y).c_str(), Hex(v.u).c_str(), Hex(v.v).c_str(), v.color, v.x, v.y,
                          v.u * 1024, v.v * 1024);
            out << b;
        }
    }
    const std::string path = std::string(TIRVANE_GOLDEN) + "/plane_select_frame.txt";
    if (const char* rec = std::getenv("TIRVANE_RECORD_GOLDEN"); rec && std::string(rec) == "1") {
        std::ofstream(path) << out.str();
        GTEST_SKIP() << "recorded " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no golden at " << path;
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(out.str(), want.str());
}

}  // namespace
