// Start-up, the frame limiter and shutdown of the main function on the headless backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/graphics.h"
#include "game/main_loop.h"
#include "platform/null/null_backend.h"
#include "sys.h"

namespace {

struct MainLoop : ::testing::Test {
    void SetUp() override {
        nullsys::ResetAll();
        nullgfx::SetFailCreateDevice(false);
        nullgfx::FailBufferCreationAfter(-1);
        nullgfx::SetFailBeginScene(false);
        if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
    }
    void TearDown() override {
        nullsys::ResetAll();
        nullgfx::SetFailCreateDevice(false);
        nullgfx::FailBufferCreationAfter(-1);
    }
    // Runs WinMain for `frames` frames, calling `each` after every frame.
    int Run(uint32_t frames, std::function<void(uint32_t)> each = nullptr) {
        nullsys::SetFrameHook([=](uint32_t f) {
            if (each) each(f);
            if (f == frames) sys::PostQuitMessage(0);
        });
        return WinMain();
    }
};

TEST_F(MainLoop, SixHundredFramesTakeTenSecondsOfGameClock) {
    uint32_t t100 = 0, t700 = 0;
    const int rc = Run(700, [&](uint32_t f) {
        if (f == 100) t100 = nullsys::Time();
        if (f == 700) t700 = nullsys::Time();
    });
    EXPECT_EQ(rc, 0);
    // 600 frames at 60 per second: 10 000 ms. The once-a-second reset of the limiter's window
    // drops the time of the frame it happens in, so the rate comes out a little over 60.
    const double fps = 600.0 * 1000.0 / static_cast<double>(t700 - t100);
    EXPECT_GE(fps, 60.0);
    EXPECT_LE(fps, 61.5);
    EXPECT_EQ(nullgfx::LiveTextureCount(), 0u) << "shutdown released every texture";
}

TEST_F(MainLoop, ClosingTheStartDialogStillSetsUpAndReleasesEverything) {
    nullsys::SetStartDialogAnswer(0);
    uint32_t frames = 0;
    const int rc = Run(10, [&](uint32_t) { ++frames; });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(frames, 0u) << "the quit message comes before the first frame";
    EXPECT_GE(nullgfx::PresentCount(), 1u) << "the loading screen was drawn once at start-up";
    EXPECT_EQ(nullgfx::LiveTextureCount(), 0u);
}

TEST_F(MainLoop, DeviceFailureShowsItsMessageAndEndsNonZero) {
    nullgfx::SetFailCreateDevice(true);
    const int rc = Run(10);
    EXPECT_NE(rc, 0);
    ASSERT_FALSE(nullsys::MessageBoxes().empty());
    EXPECT_EQ(nullsys::MessageBoxes().back(), "DIRECT3Dデバイスの作成に失敗しました");
}

TEST_F(MainLoop, BufferFailureEndsStartUpWithoutAMessageBox) {
    // The 25 600 terrain tile buffers come first; the sky dome's is the next one.
    nullgfx::FailBufferCreationAfter(160 * 160);
    const int rc = Run(10);
    EXPECT_EQ(rc, static_cast<int>(gfx::E_FAIL));
    for (const std::string& box : nullsys::MessageBoxes())
        EXPECT_EQ(box.find("DIRECT3D"), std::string::npos) << box;
    EXPECT_EQ(nullgfx::LiveTextureCount(), 0u);
}

TEST_F(MainLoop, EscapeEndsTheProgram) {
    std::string error;
    ASSERT_TRUE(nullsys::LoadScript("5 ESCAPE down\n", &error)) << error;
    uint32_t last = 0;
    const int rc = Run(100, [&](uint32_t f) { last = f; });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(last, 4u);
}

// The limiter on its own, on the fake clock.
struct Limiter : ::testing::Test {
    MainLoopState s;
    void SetUp() override {
        nullsys::ResetAll();
        const uint32_t now = nullsys::Time();
        s.LimiterPrevious = now - 1000;
        s.LimiterSum = 0;
        s.LimiterCount = 0;
        AfterFrameTime = now;
    }
    // One frame taking `work` ms before the limiter; returns the ms the limiter waited.
    uint32_t Frame(uint32_t work) {
        if (work) sys::Sleep(work);
        FrameLimiter_Reading(&s);
        const uint32_t before = nullsys::Time();
        FrameLimiter_Wait(&s);
        return nullsys::Time() - before;
    }
};

TEST_F(Limiter, AfterStartUpFramesRunUnwaitedUntilTheAverageIsBack) {
    // Start-up counts as one frame of 1000 ms: 60 frames pass before the first wait.
    int unwaited = 0;
    while (Frame(0) == 0) ++unwaited;
    EXPECT_EQ(unwaited, 60);
}

TEST_F(Limiter, ASlowFrameIsMadeUpByFramesThatDoNotWait) {
    for (int i = 0; i < 300; ++i) Frame(2);
    // Steady state: 60 frames a second (a little over, by the once-a-second reset).
    const uint32_t t0 = nullsys::Time();
    for (int i = 0; i < 120; ++i) Frame(2);
    EXPECT_NEAR(static_cast<double>(nullsys::Time() - t0), 2000.0, 40.0);

    // The slow frame comes a few frames after a once-a-second reset, not on one.
    const uint32_t lastReset = AfterFrameTime;
    while (AfterFrameTime == lastReset) Frame(2);
    for (int i = 0; i < 5; ++i) Frame(2);
    Frame(200);
    int unwaited = 0;
    while (Frame(0) == 0 && unwaited < 100) ++unwaited;
    // 200 ms is about 11 frames of 16.67 ms.
    EXPECT_GE(unwaited, 10);
    EXPECT_LE(unwaited, 12);
}

TEST_F(Limiter, WindowIsCutBackAfter2000FramesOrNineSeconds) {
    s.LimiterSum = 500;
    s.LimiterCount = 1999;
    FrameLimiter_Reading(&s);  // count reaches 2000
    EXPECT_EQ(s.LimiterSum, 1666u);
    EXPECT_EQ(s.LimiterCount, 100u);
    s.LimiterSum = 8990;
    s.LimiterCount = 10;
    sys::Sleep(11);
    FrameLimiter_Reading(&s);
    EXPECT_EQ(s.LimiterSum, 1666u);
    EXPECT_EQ(s.LimiterCount, 100u);
}

TEST_F(Limiter, OnceASecondResetSurvivesTheClockWrapping) {
    nullsys::SetTime(0xFFFFFF00u);
    s.LimiterPrevious = nullsys::Time();
    AfterFrameTime = nullsys::Time();
    s.LimiterSum = 300;
    s.LimiterCount = 20;
    sys::Sleep(0x200);  // crosses 2^32; 512 ms: no reset yet
    FrameLimiter_Reading(&s);
    EXPECT_EQ(s.LimiterSum, 300u + 0x200u);
    sys::Sleep(600);  // 1112 ms since the last reset
    FrameLimiter_Reading(&s);
    EXPECT_EQ(s.LimiterSum, 1666u);
    EXPECT_EQ(AfterFrameTime, nullsys::Time());
}

TEST_F(Limiter, WhatAFrameHasLeftIsWhatItsWaitWouldSleepOrTheRestOfAFrame) {
    struct Case {
        uint32_t sum, count, spent, left;
    } cases[] = {
        {1500, 100, 0, 166},  // the average is low: the limiter would sleep about 10 frames
        {1600, 100, 5, 61},   // ... less what the frame has spent already
        {1666, 100, 0, 16},   // the average is on target: the rest of a frame's length
        {1666, 100, 10, 6},
        {1666, 100, 20, 0},   // the frame is over
        {1900, 100, 3, 13},   // the average is above target: still the rest of this frame
    };
    for (const Case& c : cases) {
        s.LimiterSum = c.sum;
        s.LimiterCount = c.count;
        s.LimiterPrevious = nullsys::Time();
        if (c.spent) sys::Sleep(c.spent);
        EXPECT_EQ(FrameLimiter_MsLeft(&s), c.left) << c.sum << "/" << c.count << " after " << c.spent << " ms";
    }
    // In steady running what is left covers the limiter's own sleep (to its 1 ms steps), so a
    // frame that waits that long for something and then sleeps no more keeps the pace.
    for (int i = 0; i < 300; ++i) Frame(2);
    for (int i = 0; i < 120; ++i) {
        sys::Sleep(2);
        FrameLimiter_Reading(&s);
        const uint32_t left = FrameLimiter_MsLeft(&s);
        const uint32_t before = nullsys::Time();
        FrameLimiter_Wait(&s);
        EXPECT_LE(nullsys::Time() - before, left + 1);
        EXPECT_LE(left, 17u);
    }
}

}  // namespace
