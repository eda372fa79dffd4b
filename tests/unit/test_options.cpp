// The options panel: its keys as a table (only the two lines are ever reached; decide on the
// first re-detects the pad and keeps the panel open, on the second closes it), re-detection
// with and without a pad, and where the panel and its cursor are drawn.
#include <gtest/gtest.h>

#include <memory>

#include "records/records.h"
#include "platform/null/null_backend.h"
#include "screens/options.h"

namespace {

// Drives Option_Key and Option_Render with a MainSystem made afresh for each test, the headless
// platform taking the place of the pad and the screen. The panel's state is OptionOpen and
// OptionCursor, where 0 is the re-detect line and 3 the close line. A key goes in as 1 and comes
// back as 2 once the panel has used it, so a second press must be set to 1 again. The pointers to
// members let the table name the key to press.
constexpr int keyflag::*kUp = &keyflag::KeyUp;
constexpr int keyflag::*kDown = &keyflag::KeyDown;
constexpr int keyflag::*kDecide = &keyflag::KeyDecide;
constexpr int keyflag::*kCancel = &keyflag::KeyCancel;

struct Options : ::testing::Test {
    MainSystem* p = MainSystem_Create();
    // The platform's fake state is shared by the whole test program, so it is reset on both sides
    // of a test.
    void SetUp() override { nullsys::ResetAll(); }
    void TearDown() override {
        nullsys::ResetAll();
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        MainSystem_Destroy(p);
    }
};

TEST_F(Options, KeyTable) {
    const struct {
        const char* what;
        int open, cursor;
        int keyflag::*key;
        // wantKey is 2 for a key the panel used and 1 for one it left to others.
        int wantOpen, wantCursor, wantKey;
    } cases[] = {
        {"closed: keys are left alone", 0, 0, kDown, 0, 0, 1},
        {"down to the close line", 1, 0, kDown, 1, 3, 2},
        {"down from the close line", 1, 3, kDown, 1, 0, 2},
        {"up from the first line", 1, 0, kUp, 1, 3, 2},
        {"decide on re-detect keeps the panel", 1, 0, kDecide, 1, 0, 2},
        {"decide on close", 1, 3, kDecide, 0, 0, 2},
        {"cancel is not used", 1, 3, kCancel, 1, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        keyflag k{};
        // Open and cursor are set outright, so no case depends on the one before. Closing is
        // expected to put the cursor back to 0.
        p->OptionOpen = c.open;
        p->OptionCursor = c.cursor;
        k.*c.key = 1;
        // Taken before the call, so the check does not depend on the count the case starts with.
        const int sounds = p->KursorNext;
        Option_Key(p, &k);
        EXPECT_EQ(p->OptionOpen, c.wantOpen);
        EXPECT_EQ(p->OptionCursor, c.wantCursor);
        EXPECT_EQ(k.*c.key, c.wantKey);
        EXPECT_EQ(p->KursorNext, sounds) << "no key here plays a sound";
    }
    // However often up and down are pressed, the cursor is on one of the two lines.
    p->OptionOpen = 1;
    p->OptionCursor = 0;
    for (int i = 0; i < 7; ++i) {
        keyflag k{};
        (i % 2 ? k.KeyUp : k.KeyDown) = 1;
        Option_Key(p, &k);
        EXPECT_TRUE(p->OptionCursor == 0 || p->OptionCursor == 3);
    }
}

TEST_F(Options, ReDetectionFindsAPadPluggedInLater) {
    p->OptionOpen = 1;
    nullsys::SetJoystickPresent(false);
    keyflag k{};
    k.KeyDecide = 1;
    Option_Key(p, &k);
    EXPECT_EQ(p->pJoystickDevice, 0) << "without a pad nothing changes";
    EXPECT_EQ(p->OptionOpen, 1);

    nullsys::SetJoystickPresent(true);
    // The first press has been used up and reads 2 by now, so it has to be pressed again.
    k.KeyDecide = 1;
    Option_Key(p, &k);
    EXPECT_EQ(p->pJoystickDevice, 1);
    EXPECT_GT(p->JoystickCaps.Buttons, 0u);
    EXPECT_EQ(p->OptionOpen, 1);
}

TEST_F(Options, PanelAndCursorPlaces) {
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    for (int cursor : {0, 3}) {
        SCOPED_TRACE(cursor);
        p->OptionCursor = cursor;
        nullgfx::ClearLog();
        nullgfx::SetRecording(true);
        Option_Render(device.get(), p);
        nullgfx::SetRecording(false);
        const auto& log = nullgfx::Log();
        // One clear, then the panel, then the cursor mark on top of it.
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[0].kind, nullgfx::Record::Clear);
        // Clearing depth alone leaves the picture behind the panel standing.
        EXPECT_EQ(log[0].clearFlags, gfx::CLEAR_ZBUFFER);
        const auto panel = nullgfx::RhwVertices(log[1]);
        const auto mark = nullgfx::RhwVertices(log[2]);
        ASSERT_EQ(panel.size(), 4u);
        ASSERT_EQ(mark.size(), 4u);
        EXPECT_EQ(log[1].prim, gfx::Primitive::TriangleFan);
        // Corners 0 and 2 of the fan lie opposite each other, so together they give place and
        // size: 261 by 111 here.
        EXPECT_FLOAT_EQ(panel[0].x, 189);
        EXPECT_FLOAT_EQ(panel[0].y, 184);
        EXPECT_FLOAT_EQ(panel[2].x, 450);
        EXPECT_FLOAT_EQ(panel[2].y, 295);
        // Texture coordinates times the texture's size give texels, 512 across and 256 down.
        EXPECT_FLOAT_EQ(panel[0].u * 512, 5);
        EXPECT_FLOAT_EQ(panel[2].v * 256, 116);
        EXPECT_FLOAT_EQ(mark[0].x, 209);
        // The mark sits 20 lower per cursor step, so cursor 3 is at 209 + 60 = 269.
        EXPECT_FLOAT_EQ(mark[0].y, cursor == 0 ? 209 : 269);
        EXPECT_FLOAT_EQ(mark[2].x, 225);
        EXPECT_FLOAT_EQ(mark[0].v * 256, 131);
    }
}

}  // namespace
