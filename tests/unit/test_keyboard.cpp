// Key words through the window procedure, and the menu mapping with and without a pad.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "game/window_messages.h"
#include "platform/null/null_backend.h"
#include "sys.h"

namespace {

// Sends key messages through WndProc and then runs the menu mapping by hand, so a test decides how
// many frames pass between two messages. In the key words 0 is up, 1 is pressed and 2 is already
// acted on.
struct Keys : ::testing::Test {
    MainSystem* p = MainSystem_Create();
    input::JoyState pad;
    void SetUp() override {
        nullsys::ResetAll();
        MainSystem_Initialize(nullptr, p);
        // WndProc is given no system, yet it has to see TextEntryOpen, so the system is handed
        // over through this global.
        pTempMainSystemST = p;
        // The key words are global and would otherwise carry over from the test before.
        KeyFlagst = keyflag{};
    }
    void TearDown() override {
        // Cleared before the system is destroyed, so the global does not point to a dead object.
        pTempMainSystemST = nullptr;
        MainSystem_Destroy(p);
        nullsys::ResetAll();
    }
    void Down(uint32_t vk) { WndProc(sys::WM_KEYDOWN, vk, 0); }
    void Up(uint32_t vk) { WndProc(sys::WM_KEYUP, vk, 0); }
    void Frame(bool withPad = false) {
        GameLoop_Menu_PlayerOperate(p, &KeyFlagst, pad, withPad ? 1 : 0);
    }
    // Takes messages off the queue up to and including the quit message, or empties it when there
    // is none. Each call therefore asks about a quit posted since the last one.
    bool QuitPosted() {
        sys::Msg m;
        while (sys::PeekMessage(&m))
            if (m.message == sys::WM_QUIT) return true;
        return false;
    }
};

// A held key sends WM_KEYDOWN again and again. For A, F, Z, V, Q and W this turns a 2 back into 1,
// so the action repeats; the others change only from 0 and keep their 2 until something clears
// them.
TEST_F(Keys, RepeatingKeysGoBackToOneOthersChangeOnlyFromZero) {
    struct Case {
        uint32_t vk;
        int keyflag::*word;
        bool repeats;
    } cases[] = {
        {sys::VK_RETURN, &keyflag::Key_Enter, false}, {sys::VK_UP, &keyflag::Key_ArrowUp, false},
        {'S', &keyflag::Key_S, false},                 {'L', &keyflag::Key_L, false},
        {'A', &keyflag::Key_A, true},                  {'F', &keyflag::Key_F, true},
        {'Z', &keyflag::Key_Z, true},                  {'V', &keyflag::Key_V, true},
        {'Q', &keyflag::Key_Q, true},                  {'W', &keyflag::Key_W, true},
    };
    for (const Case& c : cases) {
        KeyFlagst = keyflag{};
        Down(c.vk);
        EXPECT_EQ(KeyFlagst.*c.word, 1) << c.vk;
        KeyFlagst.*c.word = 2;  // a screen acted on it
        Down(c.vk);              // auto-repeat
        EXPECT_EQ(KeyFlagst.*c.word, c.repeats ? 1 : 2) << c.vk;
        Up(c.vk);
        EXPECT_EQ(KeyFlagst.*c.word, 0) << c.vk;
    }
}

TEST_F(Keys, EscapeQuitsFromEveryScreenAlsoWhileTextEntryIsOpen) {
    Down(sys::VK_ESCAPE);
    EXPECT_TRUE(QuitPosted());
    p->TextEntryOpen = 1;
    Down(sys::VK_RETURN);
    EXPECT_EQ(KeyFlagst.Key_Enter, 0);  // the edit box has the keyboard
    Down(sys::VK_ESCAPE);
    EXPECT_TRUE(QuitPosted());
}

TEST_F(Keys, DestroyPostsQuit) {
    WndProc(sys::WM_DESTROY, 0, 0);
    EXPECT_TRUE(QuitPosted());
}

// Enter goes 1 to 2 as KeyDecide rises, and the next frame clears both. The key word is then 0
// although the key is still down, so the keyboard's next repeat counts as a new press.
TEST_F(Keys, HeldEnterAdvancesOncePerKeyboardRepeat) {
    Down(sys::VK_RETURN);
    Frame();
    EXPECT_EQ(KeyFlagst.KeyDecide, 1);
    EXPECT_EQ(KeyFlagst.Key_Enter, 2);
    KeyFlagst.KeyDecide = 2;  // the menu acted on it
    Frame();                  // key still held, no repeat yet: both clear
    EXPECT_EQ(KeyFlagst.KeyDecide, 0);
    EXPECT_EQ(KeyFlagst.Key_Enter, 0);
    // A further frame without a message: holding the key is not enough to decide again.
    Frame();
    EXPECT_EQ(KeyFlagst.KeyDecide, 0);
    Down(sys::VK_RETURN);  // the keyboard's repeat
    Frame();
    EXPECT_EQ(KeyFlagst.KeyDecide, 1);
}

TEST_F(Keys, HeldPadButtonDecidesOnceAndLatchesFire) {
    // 0x80 is the bit DirectInput sets for a pressed button.
    pad.rgbButtons[p->PadButtonFire] = 0x80;
    Frame(true);
    EXPECT_EQ(KeyFlagst.KeyDecide, 1);
    EXPECT_EQ(KeyFlagst.FireLatch, 2);
    KeyFlagst.KeyDecide = 2;
    // Unlike the Enter key, a pad button sends no messages and its state is read every frame, so
    // it must be released before it can decide again.
    for (int i = 0; i < 5; ++i) Frame(true);
    EXPECT_EQ(KeyFlagst.KeyDecide, 2);  // held: no new edge
    pad.rgbButtons[p->PadButtonFire] = 0;
    Frame(true);
    EXPECT_EQ(KeyFlagst.KeyDecide, 0);
    pad.rgbButtons[p->PadButtonPause] = 0x80;  // pause also decides in menus
    Frame(true);
    EXPECT_EQ(KeyFlagst.KeyDecide, 1);
}

// The stick counts from 500 either way, the limit included, and negative y is up. The hat is in
// hundredths of a degree clockwise from up, so 9000 is right; 0xFFFFFFFF means centred, and the
// stick cases need it because a hat of 0 already means up.
TEST_F(Keys, StickThresholdsAndHatDirections) {
    struct Case {
        int32_t x, y;
        uint32_t hat;
        int left, right, up, down;
    } cases[] = {
        {-500, 0, 0xFFFFFFFFu, 1, 0, 0, 0}, {-499, 0, 0xFFFFFFFFu, 0, 0, 0, 0},
        {500, 0, 0xFFFFFFFFu, 0, 1, 0, 0},  {0, -500, 0xFFFFFFFFu, 0, 0, 1, 0},
        {0, 500, 0xFFFFFFFFu, 0, 0, 0, 1},  {0, 499, 0xFFFFFFFFu, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 1, 0},              {0, 0, 9000, 0, 1, 0, 0},
        {0, 0, 18000, 0, 0, 0, 1},          {0, 0, 27000, 1, 0, 0, 0},
        {0, 0, 4500, 0, 0, 0, 0},  // a diagonal gives nothing
    };
    for (const Case& c : cases) {
        KeyFlagst = keyflag{};
        pad = input::JoyState{};
        pad.lX = c.x;
        pad.lY = c.y;
        pad.rgdwPOV[0] = c.hat;
        Frame(true);
        EXPECT_EQ(KeyFlagst.KeyLeft, c.left) << c.x << "," << c.y << " hat " << c.hat;
        EXPECT_EQ(KeyFlagst.KeyRight, c.right) << c.x << "," << c.y << " hat " << c.hat;
        EXPECT_EQ(KeyFlagst.KeyUp, c.up) << c.x << "," << c.y << " hat " << c.hat;
        EXPECT_EQ(KeyFlagst.KeyDown, c.down) << c.x << "," << c.y << " hat " << c.hat;
    }
    // Without a pad the stick is not read.
    KeyFlagst = keyflag{};
    // Well beyond the threshold, so it is the missing pad alone that keeps KeyLeft at 0.
    pad.lX = -1000;
    Frame(false);
    EXPECT_EQ(KeyFlagst.KeyLeft, 0);
}

// The two keys differ while held: KeyMission keeps its 2 until P is released, whereas KeyChat is 1
// for a single frame and is cleared together with Key_Space on the next.
TEST_F(Keys, MissionKeyNeverRepeatsChatKeyRisesOnce) {
    Down('P');
    Frame();
    EXPECT_EQ(KeyFlagst.KeyMission, 1);
    EXPECT_EQ(KeyFlagst.Key_P, 1);  // left at 1 while held
    KeyFlagst.KeyMission = 2;
    Frame();
    EXPECT_EQ(KeyFlagst.KeyMission, 2);
    Up('P');
    Frame();
    EXPECT_EQ(KeyFlagst.KeyMission, 0);

    Down(sys::VK_SPACE);
    Frame();
    EXPECT_EQ(KeyFlagst.KeyChat, 1);
    EXPECT_EQ(KeyFlagst.Key_Space, 2);
    Frame();
    EXPECT_EQ(KeyFlagst.KeyChat, 0);
    EXPECT_EQ(KeyFlagst.Key_Space, 0);
}

TEST_F(Keys, InitializeLeavesVChatWeaponSetLatchAndListToggle) {
    keyflag& k = KeyFlagst;
    // Every word starts at 1, so a cleared one can be told from one left alone.
    k.Key_Enter = k.Key_V = k.KeyChat = k.WeaponSetLatch = k.KeyListToggle = 1;
    k.FireLatch = k.PauseLatch = k.TargetLatch = k.f_MapView = k.KeyDecide = 1;
    keyflag_initialize(&k);
    EXPECT_EQ(k.Key_Enter, 0);
    EXPECT_EQ(k.FireLatch, 0);
    EXPECT_EQ(k.PauseLatch, 0);
    EXPECT_EQ(k.TargetLatch, 0);
    EXPECT_EQ(k.f_MapView, 0);
    EXPECT_EQ(k.KeyDecide, 0);
    EXPECT_EQ(k.Key_V, 1);
    EXPECT_EQ(k.KeyChat, 1);
    EXPECT_EQ(k.WeaponSetLatch, 1);
    EXPECT_EQ(k.KeyListToggle, 1);
}

TEST_F(Keys, StartDialogClosedPostsQuitStartedKeepsChoice) {
    nullsys::SetStartDialogAnswer(0);
    EXPECT_EQ(StartDialogProc(), 0);
    // This also removes the quit message, so the last check of the test speaks only for the two
    // started dialogs.
    EXPECT_TRUE(QuitPosted());
    nullsys::SetStartDialogAnswer(1, true);
    EXPECT_EQ(StartDialogProc(), 1);
    EXPECT_EQ(I_WindowMode, 1);
    // A second start with the other choice shows that the mode is written both ways and not merely
    // set.
    nullsys::SetStartDialogAnswer(1, false);
    StartDialogProc();
    EXPECT_EQ(I_WindowMode, 0);
    EXPECT_FALSE(QuitPosted());
}

}  // namespace
