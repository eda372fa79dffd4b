// sys seam: the millisecond clock, sleep, message boxes, the start dialog, the game window
// and its message queue.
//
// The window's events reach the game as its own window messages (key down and up with
// virtual-key codes, characters, destroy), taken one at a time by PeekMessage and handed to
// the window procedure by DispatchMessage, as the main loop expects.
#pragma once
#include <cstdint>
#include <string>

namespace sys {

// Window messages the game handles.
enum : uint32_t {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,        // wParam: one UTF-32 code point of typed text
    WM_IME_COMPOSITION = 0x010F,  // the composition string changed (sys::GetComposition)
    WM_MOUSEFIRST = 0x0200,
    WM_MOUSELAST = 0x0209,
    WM_ENTERSIZEMOVE = 0x0231,
    WM_EXITSIZEMOVE = 0x0232,
};

// Virtual-key codes of the keys the game reads.
enum : uint32_t {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_DELETE = 0x2E,
    VK_HOME = 0x24, VK_END = 0x23,
    // '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
};

struct Msg {
    uint32_t message = WM_NULL;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

using WndProcFn = int64_t (*)(uint32_t message, uint64_t wParam, int64_t lParam);

// --- clock ---
// Milliseconds since an arbitrary start; wraps at 2^32 (compare with unsigned differences).
uint32_t timeGetTime();
void Sleep(uint32_t ms);
// Seconds of the calendar clock, for seeding.
int64_t TimeSeconds();

// --- message boxes ---
// Shown on the console always, and in a box on the screen where one can be shown
// (never in tests: TIRVANE_NO_MSGBOX). Texts are UTF-8.
void MessageBox(const std::string& text, const std::string& caption);

// --- start dialog ---
// The modal choice of window or full screen. Returns 1 when started (with *fullScreen set),
// 0 when the dialog was closed. TIRVANE_START=window|fullscreen answers it without a dialog.
int RunStartDialog(bool* fullScreen);

// --- the game window ---
// Creates the window with its title and a 640×480 client area (full screen: the whole screen
// with a hidden cursor). The procedure receives WM_CREATE during creation, before this returns.
bool CreateGameWindow(const std::string& title, WndProcFn proc, bool fullScreen);
void ShowGameWindow();
void DestroyGameWindow();  // closes the window at shutdown (no message is sent)
void GetClientSize(int* width, int* height);
void ShowCursor(bool show);

// --- message queue ---
// Takes one message if one is waiting.
bool PeekMessage(Msg* msg);
// Hands a message to the window procedure; returns its result.
int64_t DispatchMessage(const Msg& msg);
void PostQuitMessage(int exitCode);
// Called by the main loop after every frame it runs (the headless backend counts frames
// and feeds its script by it; the real backend does nothing).
void EndOfFrame();

// --- text entry (the IME) ---
void StartTextInput(int x, int y, int w, int h);  // rectangle of the edit box, in back-buffer pixels
void StopTextInput();
std::string GetComposition();  // UTF-8 text being composed, empty when none

}  // namespace sys
