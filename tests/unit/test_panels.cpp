// Notice plates, the pause panel and the game-over panel on the recording device: when each
// plate shows (timers on the fake clock, deadlines in battle frames), the retiring of the hit
// notices, the time plate of the battle's last minute, the cursors, and a golden draw list.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "draw_dump.h"
#include "flight_world.h"
#include "platform/null/null_backend.h"
#include "render/panels.h"

namespace {

using nullgfx::Record;

// Renders the notice plates, the pause panel and the game-over panel into the recording log and
// reads place, texture cell and colour back from the vertices. What shows depends on three inputs
// that the tests set by hand: the fake clock for blinking, BattleFrame for deadlines and the last
// minute, and the flags in w.a and on the player's plane. Plates() clears the log, renders the
// notices once and returns their rows. That render also takes down expired notices, so calling it
// changes state.
struct Panels : ::testing::Test {
    flightworld::World w;
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    // Texture Id to a readable name, used for the checks and for the golden dump, which thus does
    // not depend on how Ids are handed out.
    std::map<uint32_t, std::string> names;
    // The player's plane, which carries the LockedWarning and MissileWarning flags.
    CPlane* me = nullptr;

    void SetUp() override {
        // One white pixel is enough, since the tests read texture coordinates and not the picture.
        uint32_t px = 0xFFFFFFFFu;
        const uint32_t* levels[1] = {&px};
        w.a->BattleTexture[5] = device->CreateTexture({1, 1, 1, levels});
        names[w.a->BattleTexture[5]->Id()] = "hud";
        me = w.Player(2, {80000, 1000, 80000}, {0, 0, 1}, 6.0f);
        // Far from the last minute, so no time plate mixes in with the other tests' rows.
        w.p->BattleFrame = 100;
        nullsys::SetTime(0);
        nullgfx::ClearLog();
        nullgfx::SetRecording(true);
    }
    void TearDown() override {
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        w.a->BattleTexture[5]->Release();
    }
    // The screen rows (top edges) of the plates drawn this frame, in drawing order.
    std::vector<int> Plates() {
        nullgfx::ClearLog();
        Render_Notice(device.get(), w.p, w.a);
        std::vector<int> rows;
        for (const Record& r : nullgfx::Log()) {
            if (r.kind != Record::Draw) continue;
            const auto v = nullgfx::RhwVertices(r);
            EXPECT_EQ(names[r.texture[0]], "hud");
            // The plates share column, size and colour and differ in their row, so the top edge is
            // enough to tell which one was drawn.
            EXPECT_EQ(v[0].x, 260.0f);
            EXPECT_EQ(v[2].x - v[0].x, 119.0f);
            EXPECT_EQ(v[2].y - v[0].y, 19.0f);
            EXPECT_EQ(v[0].color, dx::ColorValue(1, 1, 1, 0.6f));
            rows.push_back(static_cast<int>(v[0].y));
        }
        return rows;
    }
    // Returns the vertices of the last draw in the log, or an empty list if there is none; callers
    // check the size before they index it.
    std::vector<nullgfx::RhwVertex> OnlyDraw() {
        std::vector<nullgfx::RhwVertex> v;
        for (const Record& r : nullgfx::Log())
            if (r.kind == Record::Draw) v = nullgfx::RhwVertices(r);
        return v;
    }
};

using Rows = std::vector<int>;

// The expected blinking: the area plate shows when ms % 1000 has reached ten times the level, so
// level 50 is dark at 499, lit at 500 and still lit at 1999. Level 100 would need 1000 and is
// never reached. The missile plate is lit for the first 100 of each 200 ms: 1099 leaves 99 and is
// on, 1100 leaves 100 and is off. The lock plate does not blink.
TEST_F(Panels, WarningsByTheClock) {
    struct Case {
        const char* what;
        int area, level, locked, missile;
        uint32_t ms;
        Rows want;
    } cases[] = {
        {"area edge at level 50, 499 ms", 1, 50, 0, 0, 499, {}},
        {"area edge at level 50, 500 ms", 1, 50, 0, 0, 500, {370}},
        {"area edge at level 50, 999 ms", 1, 50, 0, 0, 1999, {370}},
        {"area edge at level 0: always", 1, 0, 0, 0, 3000, {370}},
        {"area edge at level 100: never", 1, 100, 0, 0, 999, {}},
        {"no warning: level ignored", 0, 0, 0, 0, 500, {}},
        {"lock and missile, missile on", 0, 0, 1, 1, 1099, {340, 310}},
        {"lock and missile, missile off", 0, 0, 1, 1, 1100, {340}},
        {"missile on again", 0, 0, 0, 1, 1200, {310}},
    };
    for (const Case& c : cases) {
        w.a->AreaWarning = c.area;
        w.a->AreaWarningLevel = c.level;
        me->LockedWarning = c.locked;
        me->MissileWarning = c.missile;
        nullsys::SetTime(c.ms);
        EXPECT_EQ(Plates(), c.want) << c.what;
    }
    // The cells the plates show.
    w.a->AreaWarning = 1;
    // Level 0 at time 0 lights the area plate, and the missile plate is in its lit half too, so
    // all three are drawn.
    w.a->AreaWarningLevel = 0;
    me->LockedWarning = me->MissileWarning = 1;
    nullsys::SetTime(0);
    nullgfx::ClearLog();
    Render_Notice(device.get(), w.p, w.a);
    std::vector<int> cells;
    for (const Record& r : nullgfx::Log())
        if (r.kind == Record::Draw) {
            const auto v = nullgfx::RhwVertices(r);
            // Texels from the top of a texture 1024 high, rounded because the coordinate went
            // through a division.
            cells.push_back(static_cast<int>(std::lround(v[0].v * 1024)));
            EXPECT_EQ(v[0].u * 1024, 5.0f);
            EXPECT_EQ(v[2].u * 1024, 124.0f);
        }
    // In drawing order: area, lock, missile. The cells are not stacked in the texture the way the
    // plates are on the screen.
    EXPECT_EQ(cells, (std::vector<int>{815, 740, 765}));
}

// With a deadline of 1000 the notice is still drawn in frame 1001, and that same render lowers its
// flag, so frame 1002 shows nothing.
TEST_F(Panels, HitNoticesShowUntilTheFrameAfterTheirDeadline) {
    struct Case {
        uint32_t frame;
        bool drawn, up;  // drawn this frame; flag still up after it
    } cases[] = {{999, true, true}, {1000, true, true}, {1001, true, false}, {1002, false, false}};
    for (int notice = 0; notice < 4; ++notice) {
        // The four notices keep the same rule, so pointers to their flags and deadlines let one
        // loop test them; index i means the same notice in all three arrays.
        int* flag[] = {&w.a->NoticeDamaged, &w.a->NoticeHit, &w.a->NoticeKill, &w.a->NoticeMiss};
        int* deadline[] = {&w.a->NoticeDamagedFrame, &w.a->NoticeHitFrame, &w.a->NoticeKillFrame,
                           &w.a->NoticeMissFrame};
        const int row[] = {280, 220, 190, 160};
        *flag[notice] = 1;
        *deadline[notice] = 1000;
        for (const Case& c : cases) {
            w.p->BattleFrame = c.frame;
            // Must come before the flag is read, since it is this render that lowers it.
            EXPECT_EQ(Plates(), c.drawn ? Rows{row[notice]} : Rows{}) << notice << " at " << c.frame;
            EXPECT_EQ(*flag[notice], c.up ? 1 : 0) << notice << " at " << c.frame;
        }
    }
    // While the battle stands still (pause) a notice stays up.
    w.a->NoticeHit = 1;
    w.a->NoticeHitFrame = 1000;
    // Frame and deadline are equal and stay so over three renders: a notice ages by battle frames,
    // not by how often it is drawn.
    w.p->BattleFrame = 1000;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Plates(), Rows{220});
    // All together, in their order down the screen's column.
    w.a->NoticeDamaged = w.a->NoticeKill = w.a->NoticeMiss = 1;
    // NoticeHit is still up from above with its deadline at the current frame, so it joins the
    // three set here.
    w.a->NoticeDamagedFrame = w.a->NoticeKillFrame = w.a->NoticeMissFrame = 2000;
    EXPECT_EQ(Plates(), (Rows{280, 220, 190, 160}));
}

// The battle ends at frame 72000, with 3600 frames to the minute. The plate starts when fewer than
// 3600 are left, so 68401 is the first, and blinks with the first 600 ms of each second lit. From
// 71400, with 600 frames left, it stays on until the end.
TEST_F(Panels, TimePlateInTheBattlesLastMinute) {
    struct Case {
        uint32_t frame, ms;
        bool drawn;
    } cases[] = {
        {68400, 0, false},  // 3600 frames left: not yet
        {68401, 0, true},   {68401, 599, true}, {68401, 600, false},  // blinking once a second
        {71400, 900, true},  // the last ten seconds: steady
        {72000, 900, true},  {72001, 0, false}, {0, 0, false},
    };
    for (const Case& c : cases) {
        w.p->BattleFrame = c.frame;
        nullsys::SetTime(c.ms);
        EXPECT_EQ(Plates(), c.drawn ? Rows{130} : Rows{}) << c.frame << " " << c.ms;
    }
    // The clock still stands at 0 from the last case, which is in the lit part of the blink.
    w.p->BattleFrame = 70000;
    Plates();
    const auto v = OnlyDraw();
    ASSERT_EQ(v.size(), 4u);
    // The cell lies in a second column of the texture, 119 texels wide like the other plates.
    EXPECT_EQ(v[0].u * 1024, 132.0f);
    EXPECT_EQ(v[0].v * 1024, 740.0f);
    EXPECT_EQ(v[2].u * 1024, 251.0f);
}

// Both panels read PauseCursor, and the mark moves 24 down per line: 213 + 3 * 24 = 285 on the
// pause panel, 221 + 2 * 24 = 269 on the game-over panel.
TEST_F(Panels, PanelsAndCursors) {
    struct Case {
        bool pause;
        int cursor;
        float cx, cy;
    } cases[] = {{true, 0, 257, 213}, {true, 3, 257, 285}, {false, 0, 250, 221}, {false, 2, 250, 269}};
    for (const Case& c : cases) {
        w.a->PauseCursor = c.cursor;
        nullgfx::ClearLog();
        if (c.pause) Render_Pause(device.get(), w.a);
        else Render_Gameover(device.get(), w.a);
        std::vector<std::vector<nullgfx::RhwVertex>> q;
        for (const Record& r : nullgfx::Log())
            if (r.kind == Record::Draw) {
                EXPECT_EQ(names[r.texture[0]], "hud");
                EXPECT_EQ(r.fvf, gfx::FVF_VERTEXRHW);
                q.push_back(nullgfx::RhwVertices(r));
            }
        // The panel comes first and the cursor second, so the mark lies on top.
        ASSERT_EQ(q.size(), 2u);
        // The panel texel for texel.
        const auto& p = q[0];
        EXPECT_EQ(p[0].x, 218.0f);
        EXPECT_EQ(p[0].y, c.pause ? 168.0f : 174.0f);
        EXPECT_EQ(p[2].x, 401.0f);
        EXPECT_EQ(p[2].y, c.pause ? 312.0f : 305.0f);
        EXPECT_EQ(p[0].u * 1024, c.pause ? 181.0f : 406.0f);
        EXPECT_EQ(p[0].v * 1024, 446.0f);
        // The span in texels equals the span in pixels, 183 across, so the panel is not scaled.
        EXPECT_EQ((p[2].u - p[0].u) * 1024, p[2].x - p[0].x);
        EXPECT_EQ((p[2].v - p[0].v) * 1024, p[2].y - p[0].y);
        EXPECT_EQ(p[0].color, dx::ColorValue(0.2f, 0.6f, 0.2f, 0.6f));
        const auto& k = q[1];
        EXPECT_EQ(k[0].x, c.cx);
        EXPECT_EQ(k[0].y, c.cy);
        EXPECT_EQ(k[2].x, c.cx + 23);
        EXPECT_EQ(k[2].y, c.cy + 11);
        EXPECT_EQ(k[0].u * 1024, 206.0f);
        EXPECT_EQ(k[2].v * 1024, 626.0f);
        EXPECT_EQ(k[0].color, dx::ColorValue(0.4f, 0.8f, 0.4f, 0.8f));
    }
}

// Puts the three renders into one list and compares it with the stored dump. Frame 70000 is in the
// last minute, so the time plate is part of it along with both notices, whose deadlines are still
// ahead.
TEST_F(Panels, GoldenFrame) {
    w.a->AreaWarning = 1;
    w.a->AreaWarningLevel = 30;
    me->LockedWarning = 1;
    me->MissileWarning = 1;
    w.a->NoticeHit = 1;
    w.a->NoticeHitFrame = 70100;
    w.a->NoticeKill = 1;
    w.a->NoticeKillFrame = 70050;
    w.p->BattleFrame = 70000;
    w.a->PauseCursor = 1;
    // At 1350 ms the area plate is lit (350 against 300) and so is the time plate (350 is under
    // 600), while the missile plate is in its dark half (1350 % 200 = 150).
    nullsys::SetTime(1350);
    Render_Notice(device.get(), w.p, w.a);
    Render_Pause(device.get(), w.a);
    Render_Gameover(device.get(), w.a);
    drawdump::ExpectGolden(drawdump::Dump(names), "panels_frame.txt");
}

}  // namespace
