// The briefing on the recording device: stepping through the pages with decide and up/down,
// the set-up from a mission's files (missing ones included), the turning map, the marker
// colours and shapes, and the buttons offered and blinking.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/mission_files.h"
#include "records/mission_records.h"
#include "game/screen_states.h"
#include "files.h"
#include "flight_world.h"
#include "platform/null/null_backend.h"
#include "records/vertex_formats.h"
#include "screens/briefing.h"

namespace {

using nullgfx::Record;

// Drives the briefing screen frame by frame on the null device and checks the area's page list,
// cursor and camera, the main flag and the recorded draws. The base fixture owns the world, the
// device and the key record; one derived fixture adds a temporary working directory for mission
// files, the other switches recording on. Tests fill the area by hand or through
// Briefing_Initialize, then run Briefing_Main or a render function. Pages and markers hang on the
// area, so Briefing_Release has to run before a test builds a new set.
struct Briefing : ::testing::Test {
    flightworld::World w;
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    keyflag k{};

    void SetUp() override {
        w.p->MainFlag = MainFlag_Briefing;
        nullgfx::ClearLog();
    }
    // Runs while the device and the world still exist, since both are members. The draw log is
    // global, so recording is switched off and the log emptied for the next test.
    void TearDown() override {
        Briefing_Release(device.get(), w.a);
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
    }
    // Pages "1", "2", ... as the reader makes them, the first one shown.
    void Pages(int n) {
        ST_Briefing_Text** link = &w.a->BriefFirstPage;
        for (int i = 1; i <= n; ++i) {
            ST_Briefing_Text* t = new ST_Briefing_Text{};
            std::snprintf(t->Text1, sizeof t->Text1, "%d", i);
            *link = t;
            link = &t->pNext;
        }
        w.a->BriefCurrentPage = w.a->BriefFirstPage;
        // A single page has no next one to offer, so its cursor begins on start.
        w.a->BriefCursor = n > 1 ? BriefCursor_NextPage : BriefCursor_Start;
    }
    // Counts from 1. Gives 0 when no page is current, which is the state after the briefing has
    // started the next screen.
    int PageNo() const {
        int n = 1;
        for (const ST_Briefing_Text* t = w.a->BriefFirstPage; t; t = t->pNext, ++n)
            if (t == w.a->BriefCurrentPage) return n;
        return 0;
    }
    // One frame with the menu words as the key mapping leaves them for a new press.
    void Frame(char key) {
        if (key == 'D') k.KeyDecide = 1;
        if (key == 'U') k.KeyUp = 1;
        if (key == 'V') k.KeyDown = 1;
        if (key == '+') k.KeyDecide = k.KeyUp = 1;  // decide and up in one frame
        Briefing_Main(device.get(), w.p, w.a, &k, 60);
    }
    // Cursor sounds played so far (the sound rotates over three buffers).
    int sounds = 0;
    // The + 3 keeps the difference positive when the index goes round: from 2 to 0 gives (0 - 2 +
    // 3) % 3 = 1. Three sounds in one frame would count as none.
    void CountSounds(int before) { sounds += (w.p->KursorNext - before + 3) % 3; }
};

TEST_F(Briefing, DecideAndUpDownStepThroughThePages) {
    // "DDUD" on three pages: two decides reach page 3, up moves the cursor to first page, decide
    // goes back to page 1 with next page offered, and each of the four keys sounds once. In "D+"
    // decide wins over up: the screen starts, with one sound for that frame. Page 0 means that the
    // page list is gone.
    const struct {
        const char* what;
        int pages;
        std::string keys;  // D decide, U up, V down, + decide with up, . nothing
        int page, cursor, sounds, flag;
    } cases[] = {
        {"decide twice reaches the last page", 3, "DD", 3, BriefCursor_Start, 2, MainFlag_Briefing},
        {"up on the last page offers the first page", 3, "DDU", 3, BriefCursor_FirstPage, 3, MainFlag_Briefing},
        {"down switches back to start", 3, "DDUV", 3, BriefCursor_Start, 4, MainFlag_Briefing},
        {"back to the first page", 3, "DDUD", 1, BriefCursor_NextPage, 4, MainFlag_Briefing},
        {"up or down before the last page does nothing", 3, "UV.V", 1, BriefCursor_NextPage, 0, MainFlag_Briefing},
        {"start", 2, "DD", 0, BriefCursor_Start, 2, MainFlag_PlaneSelectInit},
        {"start with up in the same frame", 2, "D+", 0, BriefCursor_Start, 2, MainFlag_PlaneSelectInit},
        {"one page: decide starts", 1, "D", 0, BriefCursor_Start, 1, MainFlag_PlaneSelectInit},
        {"one page: up offers the first page again", 1, "UD", 1, BriefCursor_Start, 2, MainFlag_Briefing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Pages overwrites the head of the list, so what the previous case left has to be released
        // first. The flag is put back too, because a case that started has moved it on.
        Briefing_Release(device.get(), w.a);
        w.p->MainFlag = MainFlag_Briefing;
        Pages(c.pages);
        sounds = 0;
        for (char key : c.keys) {
            const int before = w.p->KursorNext;
            Frame(key);
            CountSounds(before);
            // Every word the frame looked at is consumed.
            EXPECT_NE(k.KeyDecide, 1);
            EXPECT_NE(k.KeyUp, 1);
            EXPECT_NE(k.KeyDown, 1);
            // Frame only ever sets words, so without this a key could carry over into the next
            // frame.
            k = keyflag{};
        }
        EXPECT_EQ(PageNo(), c.page);
        EXPECT_EQ(w.a->BriefCursor, c.cursor);
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(w.p->MainFlag, c.flag);
        if (c.flag == MainFlag_PlaneSelectInit) {
            EXPECT_EQ(w.a->BriefFirstPage, nullptr);
            EXPECT_EQ(w.a->BriefCurrentPage, nullptr);
        }
    }
}

TEST_F(Briefing, TheMapTurnsAThirdOfADegreeAFrame) {
    Pages(2);
    w.a->OrbitAngle = 10.0f;
    Frame('.');
    EXPECT_FLOAT_EQ(w.a->OrbitAngle, 10.333333f);
    // The frame above was the first, so these 1079 make 1080: 1080 / 3 = 360 degrees, and the
    // angle must come back to 10 instead of growing to 370. The tolerance takes up the rounding of
    // that many additions. Up does nothing here, as page 1 of 2 is not the last.
    for (int i = 1; i < 1080; ++i) Frame(i % 7 == 0 ? 'U' : '.');  // input does not change it
    EXPECT_NEAR(w.a->OrbitAngle, 10.0f, 0.01f);
    // The camera circles at radius 1300 and height 600, looking below the map.
    const float r = std::sqrt(w.a->CameraEye.x * w.a->CameraEye.x + w.a->CameraEye.z * w.a->CameraEye.z);
    EXPECT_NEAR(r, 1300.0f, 0.05f);
    EXPECT_EQ(w.a->CameraEye.y, 600.0f);
    EXPECT_EQ(w.a->CameraTarget.y, -400.0f);
}

// --- set-up from the files ---

struct BriefingFiles : Briefing {
    // The working directory before the test. It is process-wide, so TearDown has to restore it for
    // the tests that follow.
    char saved[PATH_MAX] = {};
    std::string temp;
    void SetUp() override {
        Briefing::SetUp();
        ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
        // A writable array, because mkdtemp puts the generated name in place of the X's.
        char tmpl[] = "/tmp/tirvane-briefing-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        temp = tmpl;
        // The mission files are opened by relative paths, so everything below lands in the
        // temporary directory.
        ASSERT_EQ(chdir(temp.c_str()), 0);
        ASSERT_TRUE(files::MakeDirs("DataFile/Mission500"));
        // Gives Briefing_Initialize one plane to mark; the marker count of 1 in the test rests on
        // it.
        w.Player(2, {80000, 2000, 40000}, {0, 0, 1}, 5.0f);
    }
    void TearDown() override {
        Briefing::TearDown();
        // Leaves the directory before deleting it. ADD_FAILURE does not return, so the deletion
        // still runs.
        if (chdir(saved) != 0) ADD_FAILURE() << "cannot return to " << saved;
        // TearDown runs even after a failed SetUp; temp is then still empty if no directory was
        // made, and there is nothing to delete.
        if (!temp.empty()) std::system(("rm -rf '" + temp + "'").c_str());
    }
    void Write(const char* name, const std::string& text) {
        std::ofstream o(std::string("DataFile/Mission500/") + name, std::ios::binary);
        o << text;
    }
    int Markers() const {
        int n = 0;
        for (const Briefing_PlaneObj* b = w.a->pBriefingPlaneObjList; b; b = b->pNext) ++n;
        return n;
    }
};

TEST_F(BriefingFiles, PagesAndMarkersFromTheMissionsFiles) {
    const struct {
        const char* what;
        const char* text;  // null: no BriefingText.txt
        int pages, cursor;
    } cases[] = {
        {"three pages", "a b\n@@@@@@@@@@\nc d\n@@@@@@@@@@\ne f\n@@@@@@@@@@\n", 3, BriefCursor_NextPage},
        {"one page starts on start", "a b\n@@@@@@@@@@\n", 1, BriefCursor_Start},
        {"no file: one empty page and the start", nullptr, 1, BriefCursor_Start},
        {"an empty file: the same", "", 1, BriefCursor_Start},
        {"a bad second page keeps the first", "a b\n@@@@@@@@@@\nc\n", 1, BriefCursor_Start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the previous case's file, so that the row with null text really finds none.
        // The row with "" still writes a file, of length 0.
        std::remove("DataFile/Mission500/BriefingText.txt");
        if (c.text) Write("BriefingText.txt", c.text);
        // No valid cursor, so a right value afterwards can only come from Briefing_Initialize.
        w.a->BriefCursor = -1;
        Briefing_Initialize(device.get(), w.p, w.a, 500);
        int pages = 0;
        for (const ST_Briefing_Text* t = w.a->BriefFirstPage; t; t = t->pNext) ++pages;
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(w.a->BriefCurrentPage, w.a->BriefFirstPage);
        EXPECT_EQ(w.a->BriefCursor, c.cursor);
        // Without a PlaneList.txt only the player is marked.
        EXPECT_EQ(Markers(), 1);
        // The screen runs and starts from it.
        k.KeyDecide = 1;
        Frame('.');
        // With three pages the decide only turns to page 2, so the flag is checked just for the
        // rows whose cursor is on start.
        if (c.cursor == BriefCursor_Start) {
            EXPECT_EQ(w.p->MainFlag, MainFlag_PlaneSelectInit);
        }
        w.p->MainFlag = MainFlag_Briefing;
        Briefing_Release(device.get(), w.a);
        // The release has to drop the markers as well as the pages, or the next case would count
        // the old ones too.
        EXPECT_EQ(Markers(), 0);
    }
}

// --- drawing ---

struct BriefingDraw : Briefing {
    void SetUp() override {
        Briefing::SetUp();
        nullsys::SetTime(100000);
        nullgfx::SetRecording(true);
    }
    // Empties the log as it reads, so each call returns only the draws made since the last one.
    std::vector<Record> Draws() {
        std::vector<Record> out;
        for (const Record& r : nullgfx::Log())
            if (r.kind == Record::Draw) out.push_back(r);
        nullgfx::ClearLog();
        return out;
    }
    // Copies the raw bytes of the record, so it fits only draws made with VERTEX2, such as the
    // markers.
    static std::vector<VERTEX2> V2(const Record& r) {
        std::vector<VERTEX2> v(r.vertices.size() / sizeof(VERTEX2));
        std::memcpy(v.data(), r.vertices.data(), v.size() * sizeof(VERTEX2));
        return v;
    }
    // Appends at the end, so markers are drawn in the order the test adds them. They all share one
    // position and posture; only side and kind differ.
    void Marker(int belong, int targetKind) {
        Briefing_PlaneObj* b = new Briefing_PlaneObj{};
        b->Pos = dx::Vec3{80000, 2000, 40000};
        b->Posture = dx::MatrixIdentity();
        b->Belong = belong;
        b->TargetKind = targetKind;
        Briefing_PlaneObj** link = &w.a->pBriefingPlaneObjList;
        while (*link) link = &(*link)->pNext;
        *link = b;
    }
};

TEST_F(BriefingDraw, MarkersAreColouredByTheirSide) {
    w.Player(2, {0, 0, 0}, {0, 0, 1}, 5.0f);  // team 0
    // Seen from team 0: 1 is hostile, 0 the same side and 2 neither.
    w.a->TeamHostility[0][1] = 1;
    w.a->TeamHostility[0][2] = 0;
    w.a->TeamHostility[0][3] = 2;
    Marker(0, NONE_777);  // the player's own
    Marker(2, 0);         // same side
    Marker(1, 0);         // hostile
    Marker(3, 0);         // neither
    Briefing_PlaneObj_Render(device.get(), w.a);
    const std::vector<Record> d = Draws();
    ASSERT_EQ(d.size(), 4u + 4u * 4u);
    // Shadows first, flat on the map, then four faces per marker shaded from its side colour.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(V2(d[i])[0].color, dx::ColorValue(0.2f, 0.2f, 0.2f, 1));
    // Own green, same side blue, hostile red, neither yellow. The face shade multiplies the side
    // colour: marker 2, face 0 is draw 4 + 4 * 2 + 0 = 12 with red 0.4.
    const float sides[4][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0.8f, 0.8f, 0}};
    const float shades[4] = {0.4f, 1.0f, 0.5f, 0.7f};
    for (int m = 0; m < 4; ++m)
        for (int f = 0; f < 4; ++f) {
            const float* s = sides[m];
            const float k = shades[f];
            EXPECT_EQ(V2(d[4 + 4 * m + f])[0].color, dx::ColorValue(k * s[0], k * s[1], k * s[2], 1))
                << "marker " << m << " face " << f;
        }
    // The shape of one marker at (80000, 2000, 40000), pointing north: the area is scaled by
    // 0.01 onto the map, heights by 0.05.
    const struct {
        int draw;
        float v[3][3];
    } shapes[] = {
        {0, {{0, 0, -375}, {-20, 0, -420}, {20, 0, -420}}},            // shadow
        {4, {{0, 100, -375}, {-20, 100, -420}, {20, 100, -420}}},      // wing N L Rt
        {5, {{0, 100, -375}, {0, 120, -420}, {-20, 100, -420}}},       // left face N T L
        {6, {{0, 120, -420}, {0, 100, -375}, {20, 100, -420}}},        // right face T N2 Rt
        {7, {{0, 120, -420}, {20, 100, -420}, {-20, 100, -420}}},      // back face T Rt L
    };
    // 80000 is the middle of the map, so x gives 0 and z gives (40000 - 80000) * 0.01 = -400; the
    // nose lies 25 ahead of that and the tail 20 behind. Height is 2000 * 0.05 = 100, with the top
    // of the tail 20 higher, while the shadow stays at 0.
    for (const auto& s : shapes) {
        const std::vector<VERTEX2> v = V2(d[s.draw]);
        ASSERT_EQ(v.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(v[i].x, s.v[i][0]) << "draw " << s.draw << " corner " << i;
            EXPECT_FLOAT_EQ(v[i].y, s.v[i][1]) << "draw " << s.draw << " corner " << i;
            EXPECT_FLOAT_EQ(v[i].z, s.v[i][2]) << "draw " << s.draw << " corner " << i;
        }
    }
}

TEST_F(BriefingDraw, TheButtonsOfferedAndTheChosenOneBlinking) {
    // The chosen button shows for the first 750 ms of each second: 100749 still draws it, 100750
    // does not. The other one stays up. With start chosen at 100999 only 374 is left, so 374 is
    // back-to-first and 445 is start; 409 is next page.
    const struct {
        int pages;
        bool last;
        int cursor;
        uint32_t time;
        std::vector<float> shown;  // y of the buttons drawn at x 547
    } cases[] = {
        {3, false, BriefCursor_NextPage, 100000, {409}},
        {3, false, BriefCursor_NextPage, 100750, {}},
        {3, true, BriefCursor_Start, 100749, {374, 445}},
        {3, true, BriefCursor_Start, 100999, {374}},
        {3, true, BriefCursor_FirstPage, 100800, {445}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor << " at " << c.time);
        Briefing_Release(device.get(), w.a);
        Pages(c.pages);
        if (c.last)
            while (w.a->BriefCurrentPage->pNext) w.a->BriefCurrentPage = w.a->BriefCurrentPage->pNext;
        // Set after Pages, which chooses a cursor of its own.
        w.a->BriefCursor = c.cursor;
        nullsys::SetTime(c.time);
        nullgfx::ClearLog();
        Briefing_Render(device.get(), w.a);
        std::vector<float> shown;
        for (const Record& r : Draws()) {
            // Passes over the map's own geometry; the buttons are drawn in screen coordinates.
            if (r.fvf != gfx::FVF_VERTEXRHW) continue;
            const auto v = nullgfx::RhwVertices(r);
            if (v[0].x == 547.0f) {
                shown.push_back(v[0].y);
                EXPECT_EQ(v[2].x - v[0].x, 88.0f);
                EXPECT_EQ(v[2].y - v[0].y, 30.0f);
            }
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(BriefingDraw, AFailedBeginDrawsAndPresentsNothing) {
    Pages(1);
    nullgfx::SetFailBeginScene(true);
    const uint32_t presents = nullgfx::PresentCount();
    Briefing_Render(device.get(), w.a);
    // The switch outlives this test, so it is turned off again at once.
    nullgfx::SetFailBeginScene(false);
    EXPECT_EQ(nullgfx::PresentCount(), presents);
    EXPECT_TRUE(Draws().empty());
}

}  // namespace

namespace {

// The exact bits of the float, so the golden text shows a difference that rounded decimals would
// hide; 1.0f gives 3f800000.
std::string Hex(float f) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", flightworld::Bits(f));
    return b;
}

// The screen layer of a briefing frame on the last page (back-to-first and start offered,
// start chosen and shown): panels, title, text frame, buttons and the page text quad.
// TIRVANE_RECORD_GOLDEN=1 writes tests/golden/briefing_overlay.txt anew instead of comparing.
TEST_F(BriefingDraw, GoldenOverlay) {
    // One white pixel will do, as the golden holds which texture a draw uses and not its contents.
    uint32_t px = 0xFFFFFFFFu;
    const uint32_t* levels[1] = {&px};
    gfx::TextureData one{1, 1, 1, levels};
    w.a->BriefingTexture = device->CreateTexture(one);
    w.a->CommRenderTarget = device->CreateRenderTarget(461, 83);
    // Ids depend on what the device created before, so the golden has names in their place.
    const std::map<uint32_t, std::string> names = {{w.a->BriefingTexture->Id(), "Briefing01"},
                                                   {w.a->CommRenderTarget->Id(), "CommRenderTarget"}};
    Pages(3);
    w.a->BriefCurrentPage = w.a->BriefFirstPage->pNext->pNext;
    w.a->BriefCursor = BriefCursor_Start;
    // 100 ms into the second, when the chosen button is in its visible part.
    nullsys::SetTime(200100);
    Briefing_Render(device.get(), w.a);
    std::ostringstream out;
    for (const Record& r : Draws()) {
        if (r.fvf != gfx::FVF_VERTEXRHW) continue;
        const auto it = names.find(r.texture[0]);
        out << "draw fan " << r.primCount << " " << (it == names.end() ? "none" : it->second) << "\n";
        for (const auto& v : nullgfx::RhwVertices(r)) {
            char b[160];
            // The decimals after # are there for the reader, with u and v scaled by 1024, but they
            // belong to the compared text as well.
            std::snprintf(b, sizeof b, "  %s %s %s %s %08x  # %.3f %.3f %.4f %.4f\n", Hex(v.x).c_str(),
                          Hex(v.y).c_str(), Hex(v.u).c_str(), Hex(v.v).c_str(), v.color, v.x, v.y,
                          v.u * 1024, v.v * 1024);
            out << b;
        }
    }
    // Released before the checks below, since a failed ASSERT_TRUE or GTEST_SKIP leaves the test
    // early.
    w.a->CommRenderTarget->Release();
    w.a->CommRenderTarget = nullptr;
    const std::string path = std::string(TIRVANE_GOLDEN) + "/briefing_overlay.txt";
    if (const char* rec = std::getenv("TIRVANE_RECORD_GOLDEN"); rec && std::string(rec) == "1") {
        std::ofstream(path) << out.str();
        // A recording run compares nothing, so it is reported as skipped and not as passed.
        GTEST_SKIP() << "recorded " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no golden at " << path;
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(out.str(), want.str());
}

}  // namespace
