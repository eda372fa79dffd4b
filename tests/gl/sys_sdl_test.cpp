// The SDL sys and input backends: start dialog answers, window creation, the message pump's
// translation of SDL events into the game's window messages, the clock.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "input.h"
#include "sys.h"

namespace {

// LP_NUM_THREADS as the test program was started with it (before any window loaded a driver).
const char* const kThreadsAtStart = std::getenv("LP_NUM_THREADS");

// Unless the user chose, the software rasteriser gets at most four threads (one per processor
// up to four), set before the driver is loaded; a user's choice is left as it is.
TEST(SysSdl, SoftwareRasteriserThreadsAreLimitedUnlessChosen) {
    // The value is copied before the window is created, because a later setenv may invalidate the
    // pointer that getenv gave.
    const std::string chosen = kThreadsAtStart ? kThreadsAtStart : "";
    if (!sys::CreateGameWindow("threads", nullptr, false)) GTEST_SKIP() << "no SDL window";
    const char* now = std::getenv("LP_NUM_THREADS");
    // The window goes before the checks, so an ASSERT that returns early leaves none open for the
    // next test.
    sys::DestroyGameWindow();
    ASSERT_NE(now, nullptr);
    if (kThreadsAtStart) {
        EXPECT_EQ(std::string(now), chosen);
    } else {
        // atoi gives 0 for text that is not a number, so the lower bound also catches a malformed
        // value.
        const int n = std::atoi(now);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 4);
    }
}

// Messages that reached Proc, in order of arrival. The tests share it, so it is cleared before
// each stretch whose messages are counted.
std::vector<sys::Msg> g_seen;

// The result 7 is told apart from the 0 that DispatchMessage gives for WM_QUIT, which shows
// whether the procedure was called.
int64_t Proc(uint32_t message, uint64_t wParam, int64_t lParam) {
    g_seen.push_back(sys::Msg{message, wParam, lParam});
    return 7;
}

// Empties the queue without dispatching: the messages land in the returned vector and not in
// g_seen, so translation and delivery can be checked apart.
std::vector<sys::Msg> Drain() {
    std::vector<sys::Msg> out;
    sys::Msg m;
    while (sys::PeekMessage(&m)) out.push_back(m);
    return out;
}

class SysSdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        // A skip keeps the test body from running, but TearDown still runs, so DestroyGameWindow
        // is then called with no window made.
        if (!sys::CreateGameWindow("sys test", Proc, false)) GTEST_SKIP() << "no SDL window";
        // Opening a window can queue events of its own. They are dropped here because the tests
        // expect exact message counts.
        Drain();
        g_seen.clear();
    }
    void TearDown() override { sys::DestroyGameWindow(); }
};

// Queues a key event as if SDL had produced it. SDL_PushEvent returns 1 when the event is queued,
// 0 when a filter drops it and a negative value on error. The ASSERT leaves only this helper; the
// calling test goes on and fails later at its message count.
void PushKey(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

TEST(SysSdlStart, EnvironmentAnswersTheStartDialog) {
    // The flag starts at the opposite of the expected answer, so the check proves that the call
    // wrote it.
    bool fs = true;
    setenv("TIRVANE_START", "window", 1);
    EXPECT_EQ(sys::RunStartDialog(&fs), 1);
    EXPECT_FALSE(fs);
    setenv("TIRVANE_START", "fullscreen", 1);
    EXPECT_EQ(sys::RunStartDialog(&fs), 1);
    EXPECT_TRUE(fs);
    setenv("TIRVANE_START", "close", 1);
    EXPECT_EQ(sys::RunStartDialog(&fs), 0);
    // The variable is removed so that the next answer can come only from TIRVANE_NO_MSGBOX.
    unsetenv("TIRVANE_START");
    // No dialog under TIRVANE_NO_MSGBOX (ctest sets it): window mode.
    setenv("TIRVANE_NO_MSGBOX", "1", 1);
    fs = true;
    EXPECT_EQ(sys::RunStartDialog(&fs), 1);
    EXPECT_FALSE(fs);
}

TEST(SysSdlStart, MessageBoxPrintsCaptionAndText) {
    setenv("TIRVANE_NO_MSGBOX", "1", 1);
    ::testing::internal::CaptureStderr();
    // With the variable set, the text goes to stderr, where the capture started above picks it up,
    // and no box waits for a click.
    sys::MessageBox("テクスチャの読み込みに失敗しました", "Tirvane");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Tirvane: テクスチャの読み込みに失敗しました"), std::string::npos) << err;
}

TEST(SysSdlStart, WindowGetsCreateBeforeCreateReturns) {
    g_seen.clear();
    ASSERT_TRUE(sys::CreateGameWindow("create test", Proc, false));
    // Nothing has been peeked or dispatched yet, so an entry here means the procedure was called
    // from inside CreateGameWindow.
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.front().message, sys::WM_CREATE);
    int w = 0, h = 0;
    sys::GetClientSize(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    sys::ShowGameWindow();
    // Showing the window may reach the procedure too, so the log is cleared to count only what
    // DestroyGameWindow sends.
    g_seen.clear();
    sys::DestroyGameWindow();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, sys::WM_DESTROY);
}

TEST_F(SysSdlTest, KeysBecomeVirtualKeyMessages) {
    PushKey(SDLK_a, true);
    PushKey(SDLK_a, true, true);  // auto-repeat: another key-down
    PushKey(SDLK_a, false);
    PushKey(SDLK_RETURN, true);
    PushKey(SDLK_ESCAPE, true);
    PushKey(SDLK_UP, true);
    PushKey(SDLK_LEFT, true);
    PushKey(SDLK_5, true);
    PushKey(SDLK_SPACE, true);
    PushKey(SDLK_BACKSPACE, true);
    PushKey(SDLK_z, false);
    const std::vector<sys::Msg> m = Drain();
    // Eleven pushes give eleven messages in the same order, so m[i] belongs to the i-th push. It
    // is an ASSERT because the lines below index the vector.
    ASSERT_EQ(m.size(), 11u);
    EXPECT_EQ(m[0].message, sys::WM_KEYDOWN);
    // SDL's keycode for the key is the lower-case 'a' (97), while the virtual key is the
    // upper-case 'A' (65).
    EXPECT_EQ(m[0].wParam, uint64_t('A'));
    // Bit 30 of lParam is the previous key state in a Windows key message: clear on the first
    // press, set on the auto-repeat that follows.
    EXPECT_EQ(m[0].lParam & (int64_t(1) << 30), 0);
    EXPECT_EQ(m[1].message, sys::WM_KEYDOWN);
    EXPECT_EQ(m[1].wParam, uint64_t('A'));
    EXPECT_NE(m[1].lParam & (int64_t(1) << 30), 0);
    EXPECT_EQ(m[2].message, sys::WM_KEYUP);
    EXPECT_EQ(m[2].wParam, uint64_t('A'));
    EXPECT_EQ(m[3].wParam, uint64_t(sys::VK_RETURN));
    EXPECT_EQ(m[4].wParam, uint64_t(sys::VK_ESCAPE));
    EXPECT_EQ(m[5].wParam, uint64_t(sys::VK_UP));
    EXPECT_EQ(m[6].wParam, uint64_t(sys::VK_LEFT));
    EXPECT_EQ(m[7].wParam, uint64_t('5'));
    EXPECT_EQ(m[8].wParam, uint64_t(sys::VK_SPACE));
    EXPECT_EQ(m[9].wParam, uint64_t(sys::VK_BACK));
    EXPECT_EQ(m[10].message, sys::WM_KEYUP);
    EXPECT_EQ(m[10].wParam, uint64_t('Z'));
    // Dispatch hands them to the procedure and returns its result.
    EXPECT_EQ(sys::DispatchMessage(m[0]), 7);
    // One entry after one dispatch also shows that peeking the eleven messages had not called the
    // procedure.
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, sys::WM_KEYDOWN);
}

TEST_F(SysSdlTest, TextAndCompositionBecomeCharAndImeMessages) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    SDL_strlcpy(e.edit.text, "にほ", sizeof e.edit.text);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // Built now but pushed only after the composition has been checked, because committed text
    // clears the composition.
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    SDL_strlcpy(t.text.text, "a日", sizeof t.text.text);
    std::vector<sys::Msg> m = Drain();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, sys::WM_IME_COMPOSITION);
    EXPECT_EQ(sys::GetComposition(), "にほ");
    ASSERT_EQ(SDL_PushEvent(&t), 1);
    m = Drain();
    // The text is four bytes of UTF-8 but two characters, and each character makes one WM_CHAR.
    // 0x65E5 is the code point of 日.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].message, sys::WM_CHAR);
    EXPECT_EQ(m[0].wParam, uint64_t('a'));
    EXPECT_EQ(m[1].message, sys::WM_CHAR);
    EXPECT_EQ(m[1].wParam, uint64_t(0x65E5));
    EXPECT_EQ(sys::GetComposition(), "");
    sys::StartTextInput(100, 100, 200, 20);
    sys::StopTextInput();
}

TEST_F(SysSdlTest, QuitBecomesDestroyAndPostQuitGivesQuit) {
    SDL_Event q{};
    q.type = SDL_QUIT;
    // Both quits are queued before the first Drain, so the pump meets them in one run and has to
    // merge them.
    ASSERT_EQ(SDL_PushEvent(&q), 1);
    ASSERT_EQ(SDL_PushEvent(&q), 1);  // a second one is not a second destroy
    std::vector<sys::Msg> m = Drain();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, sys::WM_DESTROY);
    sys::DispatchMessage(m[0]);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, sys::WM_DESTROY);
    // The exit code travels in wParam of the WM_QUIT message.
    sys::PostQuitMessage(3);
    m = Drain();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, sys::WM_QUIT);
    EXPECT_EQ(m[0].wParam, 3u);
    // The answer is 0 and not Proc's 7, and g_seen keeps its single entry.
    EXPECT_EQ(sys::DispatchMessage(m[0]), 0);  // not handed to the procedure
    EXPECT_EQ(g_seen.size(), 1u);
    // The window was destroyed by the message: DestroyGameWindow sends no second one.
    g_seen.clear();
    // TearDown calls this once more, so it runs repeatedly on a window that is already gone.
    sys::DestroyGameWindow();
    EXPECT_TRUE(g_seen.empty());
}

TEST(SysSdlClock, MillisecondsMoveAndSleepWaits) {
    const uint32_t a = sys::timeGetTime();
    sys::Sleep(20);
    const uint32_t b = sys::timeGetTime();
    // The unsigned difference holds even if the counter wraps: from 0xFFFFFFF0 to 5 it gives 21.
    // The bound is 19 and not 20 because both readings are cut to whole milliseconds; the wide
    // upper bound allows for a busy machine.
    EXPECT_GE(uint32_t(b - a), 19u);
    EXPECT_LT(uint32_t(b - a), 2000u);
    // 1600000000 seconds after 1970 falls in September 2020, so a clock that counted from program
    // start would fail here.
    EXPECT_GT(sys::TimeSeconds(), int64_t(1600000000));
}

TEST(InputSdl, NoJoystickIsHandledQuietly) {
    // The test machines have no joystick: everything answers false and nothing crashes.
    input::JoyCaps caps;
    // With a joystick attached the false answers below cannot be expected, so the test only reads
    // it once, closes it and skips.
    if (input::JoystickOpen(&caps)) {
        input::JoyState s;
        EXPECT_TRUE(input::JoystickRead(&s));
        input::JoystickClose();
        GTEST_SKIP() << "a joystick is attached here";
    }
    EXPECT_FALSE(input::JoystickPresent());
    input::JoyState s;
    s.lX = 5;
    EXPECT_FALSE(input::JoystickRead(&s));
    EXPECT_FALSE(input::JoystickPoll());
    EXPECT_FALSE(input::JoystickAcquire());
    EXPECT_FALSE(input::EffectCreate());
    EXPECT_FALSE(input::EffectStart());
    EXPECT_FALSE(input::EffectSetConstant(5000, 1, 0));
    // These three return nothing to check; they only have to come back with no device open and no
    // effect created.
    input::EffectRelease();
    input::JoystickUnacquire();
    input::JoystickClose();
}

}  // namespace

#include "platform/sdl/sdl_backend.h"

namespace {

// The two ends of the range differ in size. Dividing by 32768 on both sides would turn 32767 into
// 999.97, cut to 999, so the positive end is checked on its own.
TEST(InputSdl, AxesScaleToThousandsExactlyAtTheEnds) {
    EXPECT_EQ(sdlb::ScaleAxis(-32768), -1000);
    EXPECT_EQ(sdlb::ScaleAxis(32767), 1000);
    EXPECT_EQ(sdlb::ScaleAxis(0), 0);
    EXPECT_EQ(sdlb::ScaleAxis(16384), 500);
    EXPECT_EQ(sdlb::ScaleAxis(-16384), -500);
    // Directions are hundredths of a degree clockwise from up, so left-up is 315 degrees, or
    // 31500. The centred hat needs a value outside that range, since 0 already means up.
    EXPECT_EQ(sdlb::HatToPov(SDL_HAT_CENTERED), 0xFFFFFFFFu);
    EXPECT_EQ(sdlb::HatToPov(SDL_HAT_UP), 0u);
    EXPECT_EQ(sdlb::HatToPov(SDL_HAT_RIGHT), 9000u);
    EXPECT_EQ(sdlb::HatToPov(SDL_HAT_DOWN), 18000u);
    EXPECT_EQ(sdlb::HatToPov(SDL_HAT_LEFT), 27000u);
    EXPECT_EQ(sdlb::HatToPov(SDL_HAT_LEFTUP), 31500u);
}

// What the pad's haptic set-up asked of the device, by what the device offers.
struct HapticCalls {
    std::vector<std::string> calls;
    int result = 0;
};
// The fake setters capture nothing, so they reach their log and their answer through this global.
HapticCalls g_haptic;

TEST(InputSdl, APadsForceFeedbackStartsWithAutoCentreOffAndFullGainWhereOffered) {
    sdlb::HapticSetters fake;
    // Each fake logs the call before it answers, so a refused request is recorded as well.
    fake.SetAutocenter = [](SDL_Haptic*, int v) {
        g_haptic.calls.push_back("autocentre " + std::to_string(v));
        return g_haptic.result;
    };
    fake.SetGain = [](SDL_Haptic*, int v) {
        g_haptic.calls.push_back("gain " + std::to_string(v));
        return g_haptic.result;
    };
    struct Case {
        unsigned int supported;
        int result;  // what the device answers
        std::vector<std::string> want;
    } cases[] = {
        {SDL_HAPTIC_CONSTANT | SDL_HAPTIC_AUTOCENTER | SDL_HAPTIC_GAIN, 0, {"autocentre 0", "gain 100"}},
        {SDL_HAPTIC_CONSTANT | SDL_HAPTIC_GAIN, 0, {"gain 100"}},
        {SDL_HAPTIC_AUTOCENTER, 0, {"autocentre 0"}},
        {SDL_HAPTIC_CONSTANT, 0, {}},
        // A refusal of one leaves the other still asked.
        {SDL_HAPTIC_AUTOCENTER | SDL_HAPTIC_GAIN, -1, {"autocentre 0", "gain 100"}},
    };
    for (const Case& k : cases) {
        // A fresh log for each case, loaded with the answer that both fakes will give.
        g_haptic = HapticCalls{{}, k.result};
        // The null device is enough because the fakes ignore that argument. The comparison below
        // covers order as well as content: autocentre comes before gain.
        sdlb::HapticSetUp(nullptr, k.supported, fake);
        EXPECT_EQ(g_haptic.calls, k.want) << "flags 0x" << std::hex << k.supported;
    }
}

}  // namespace
