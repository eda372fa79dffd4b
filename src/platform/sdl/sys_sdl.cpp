// sys seam on SDL2: clock, sleep, message boxes, the start dialog, the game window and its
// message queue (SDL events turned into the game's window messages).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <thread>

#include "sdl_backend.h"
#include "sys.h"

namespace {

// Shared by the window, message and text functions below. SDL events pass through Translate into
// queue, PeekMessage takes them out and DispatchMessage hands them to proc. Nothing here is
// locked, so these functions belong on one thread.
struct State {
    uint32_t initialised = 0;  // SDL subsystems started here
    SDL_Window* window = nullptr;
    bool fullScreen = false;
    uint64_t generation = 0;
    sys::WndProcFn proc = nullptr;
    std::deque<sys::Msg> queue;
    // Set once the current window's WM_DESTROY is queued or delivered, so that the game gets it
    // once; a new window resets it.
    bool destroySent = false;
    // The input method's unfinished text in UTF-8, replaced by each editing event and emptied when
    // text is committed.
    std::string composition;
};

State& S() {
    static State s;
    return s;
}

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Virtual-key code of an SDL key (0: a key the game has no code for).
uint32_t VirtualKey(SDL_Keycode k) {
    // The game's codes for letters are the capitals whatever the Shift state, so the key for c
    // gives 'C', 0x43.
    if (k >= SDLK_a && k <= SDLK_z) return uint32_t('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return uint32_t('0' + (k - SDLK_0));
    // SDL numbers the keypad from 1 to 9 with 0 after them, so keypad 0 cannot join this range and
    // has its own case below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 0x61 + uint32_t(k - SDLK_KP_1);  // VK_NUMPAD1..
    if (k >= SDLK_F1 && k <= SDLK_F12) return 0x70 + uint32_t(k - SDLK_F1);       // VK_F1..
    switch (k) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return sys::VK_RETURN;
        case SDLK_ESCAPE: return sys::VK_ESCAPE;
        case SDLK_SPACE: return sys::VK_SPACE;
        case SDLK_BACKSPACE: return sys::VK_BACK;
        case SDLK_TAB: return sys::VK_TAB;
        case SDLK_DELETE: return sys::VK_DELETE;
        case SDLK_HOME: return sys::VK_HOME;
        case SDLK_END: return sys::VK_END;
        case SDLK_LEFT: return sys::VK_LEFT;
        case SDLK_UP: return sys::VK_UP;
        case SDLK_RIGHT: return sys::VK_RIGHT;
        case SDLK_DOWN: return sys::VK_DOWN;
        case SDLK_KP_0: return 0x60;  // VK_NUMPAD0
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 0x10;  // VK_SHIFT
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 0x11;  // VK_CONTROL
        case SDLK_LALT:
        case SDLK_RALT: return 0x12;  // VK_MENU
        case SDLK_PAGEUP: return 0x21;
        case SDLK_PAGEDOWN: return 0x22;
        case SDLK_INSERT: return 0x2D;
        default: return 0;
    }
}

// Decodes UTF-8 into code points (invalid bytes become U+FFFD).
void ForEachCodePoint(const char* s, void (*fn)(uint32_t)) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        uint32_t c = *p;
        int extra = 0;
        if (c < 0x80) {
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            c &= 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            c &= 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            c &= 0x07;
            extra = 3;
        } else {
            fn(0xFFFD);
            ++p;
            continue;
        }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            // The byte that breaks a sequence is not consumed, so it is read again as the start of
            // the next one: C3 41 gives U+FFFD and then A. The terminating zero fails this test as
            // well, so a cut-off sequence cannot run past the end.
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (*p & 0x3F);
            ++p;
        }
        fn(ok ? c : 0xFFFD);
    }
}

void Push(uint32_t message, uint64_t wParam, int64_t lParam) {
    S().queue.push_back(sys::Msg{message, wParam, lParam});
}

// Closing the last window makes SDL send both a close event and SDL_QUIT; the flag turns the pair
// into one WM_DESTROY.
void PushDestroyOnce() {
    if (S().destroySent) return;
    S().destroySent = true;
    Push(sys::WM_DESTROY, 0, 0);
}

void Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: PushDestroyOnce(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                PushDestroyOnce();
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                const int64_t w = e.window.data1, h = e.window.data2;
                // Height goes in the high word and width in the low word, as in the Windows
                // message: 640 by 480 gives 0x01E00280.
                Push(sys::WM_SIZE, 0, (h << 16) | (w & 0xFFFF));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const uint32_t vk = VirtualKey(e.key.keysym.sym);
            // Keys without a code are dropped here and produce no message.
            if (!vk) break;
            // lParam as Windows builds it: repeat count 1, scan code, previous state (bit 30,
            // set for auto-repeats and key-ups), transition (bit 31, key-ups).
            int64_t lp = 1 | (int64_t(e.key.keysym.scancode & 0xFF) << 16);
            if (e.type == SDL_KEYUP)
                lp |= (int64_t(1) << 30) | (int64_t(1) << 31);
            else if (e.key.repeat)
                lp |= int64_t(1) << 30;
            Push(e.type == SDL_KEYDOWN ? sys::WM_KEYDOWN : sys::WM_KEYUP, vk, lp);
            break;
        }
        case SDL_TEXTINPUT:
            S().composition.clear();
            // One event can carry several characters and becomes one WM_CHAR for each code point.
            // The lambda captures nothing because ForEachCodePoint takes a plain function pointer.
            ForEachCodePoint(e.text.text, [](uint32_t c) { Push(sys::WM_CHAR, c, 1); });
            break;
        case SDL_TEXTEDITING:
            S().composition = e.edit.text;
            // The message carries no text; the receiver fetches it with GetComposition.
            Push(sys::WM_IME_COMPOSITION, 0, 0);
            break;
        default: break;
    }
}

// Mesa's software rasteriser (llvmpipe) starts one thread per processor unless told
// otherwise; on a machine with many cores they spend far more processor time waiting on each
// other than the 640x480 frame needs. When the user has not chosen (LP_NUM_THREADS unset),
// at most four, set before the video subsystem loads the driver.
void LimitSoftwareRasteriserThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the processor count is unknown.
    if (n == 0) n = 1;
    if (n > 4) n = 4;
    setenv("LP_NUM_THREADS", std::to_string(n).c_str(), 0);
}

}  // namespace

namespace sdlb {

bool EnsureInit(uint32_t subsystems) {
    // Asks SDL for the subsystems not yet running, so repeated calls do not raise SDL's reference
    // count for those already started.
    const uint32_t missing = subsystems & ~SDL_WasInit(subsystems);
    if (!missing) return true;
    // The driver reads the variable when it is loaded, so it must be in place before the video
    // subsystem starts.
    if (missing & SDL_INIT_VIDEO) LimitSoftwareRasteriserThreads();
    if (SDL_InitSubSystem(missing) != 0) {
        std::fprintf(stderr, "sdl: cannot start SDL (0x%x): %s\n", missing, SDL_GetError());
        return false;
    }
    S().initialised |= missing;
    return true;
}

SDL_Window* GameWindow() { return S().window; }
bool GameWindowFullScreen() { return S().fullScreen; }
uint64_t GameWindowGeneration() { return S().generation; }

}  // namespace sdlb

namespace sys {

// --- clock ---

uint32_t timeGetTime() { return SDL_GetTicks(); }  // Uint32 milliseconds: wraps at 2^32

void Sleep(uint32_t ms) { SDL_Delay(ms); }

int64_t TimeSeconds() { return int64_t(std::time(nullptr)); }

// --- message boxes ---

void MessageBox(const std::string& text, const std::string& caption) {
    // The text goes to the console first, so it is not lost when one of the tests below leaves out
    // the box.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    if (EnvSet("TIRVANE_NO_MSGBOX")) return;
    if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) return;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* drv = SDL_GetCurrentVideoDriver();
        // These drivers show nothing on a screen, so nobody could answer a box that waits for a
        // click.
        if (drv && (std::strcmp(drv, "offscreen") == 0 || std::strcmp(drv, "dummy") == 0)) return;
    }
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), S().window);
}

// --- start dialog ---

int RunStartDialog(bool* fullScreen) {
    // Returns 1 to start the game and 0 to quit, with the screen mode in fullScreen. The
    // environment variable is considered first, then the switch that suppresses boxes, and after
    // those the dialog. A caller may pass null, in which case the mode goes into a local variable.
    bool dummy = false;
    if (!fullScreen) fullScreen = &dummy;
    *fullScreen = false;
    if (const char* s = std::getenv("TIRVANE_START"); s && *s) {
        if (std::strcmp(s, "window") == 0) return 1;
        if (std::strcmp(s, "fullscreen") == 0) {
            *fullScreen = true;
            return 1;
        }
        if (std::strcmp(s, "close") == 0) return 0;
        std::fprintf(stderr, "start: TIRVANE_START=%s is not window, fullscreen or close; "
                             "asking instead\n", s);
    }
    if (EnvSet("TIRVANE_NO_MSGBOX")) {
        std::fprintf(stderr, "start: no dialog (TIRVANE_NO_MSGBOX); starting in window mode\n");
        return 1;
    }
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "ウインドウモード"},
        {0, 2, "フルスクリーン"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "終了"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = nullptr;
    box.title = "Tirvane II - Orvanta Lumis -";
    box.message = "プレイする画面の設定";
    box.numbuttons = int(sizeof buttons / sizeof buttons[0]);
    box.buttons = buttons;
    // Stays -1 if the box is closed without a button, which ends up at the final return like the
    // quit button's 0.
    int answer = -1;
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        std::fprintf(stderr, "start: the start dialog cannot be shown (%s); starting in window "
                             "mode\n", SDL_GetError());
        return 1;
    }
    if (answer == 1) return 1;
    if (answer == 2) {
        *fullScreen = true;
        return 1;
    }
    return 0;  // closed, Escape, or the quit button
}

// --- the game window ---

bool CreateGameWindow(const std::string& title, WndProcFn proc, bool fullScreen) {
    if (!sdlb::EnsureInit(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) return false;
    // An existing window is destroyed before the new one is made, so if creation then fails the
    // game is left without a window.
    if (S().window) DestroyGameWindow();
    SDL_Window* w = sdlb::CreateGlWindow(title, fullScreen);
    if (!w) return false;
    // The window and its state are in place before WM_CREATE is sent, so the handler can already
    // use functions that need the window. It is still hidden until ShowGameWindow.
    S().window = w;
    ++S().generation;
    S().fullScreen = fullScreen;
    S().proc = proc;
    S().destroySent = false;
    S().composition.clear();
    SDL_StopTextInput();  // SDL starts with text input on; the game asks for it in text boxes
    if (fullScreen) SDL_ShowCursor(SDL_DISABLE);
    if (proc) proc(WM_CREATE, 0, 0);
    return true;
}

void ShowGameWindow() {
    if (!S().window) return;
    SDL_ShowWindow(S().window);
    SDL_RaiseWindow(S().window);
}

void DestroyGameWindow() {
    if (!S().window) return;
    // If WM_DESTROY has already been queued or delivered it is not sent again. Otherwise the
    // handler runs directly, without the queue, while the window still exists.
    if (!S().destroySent && S().proc) {
        S().destroySent = true;
        S().proc(WM_DESTROY, 0, 0);
    }
    SDL_DestroyWindow(S().window);
    S().window = nullptr;
    // Raised here as well as on creation, so a device made on the old window can notice the loss
    // before a new window appears.
    ++S().generation;
}

void GetClientSize(int* width, int* height) {
    int w = 640, h = 480;
    if (S().window) SDL_GetWindowSize(S().window, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

void ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

// --- message queue ---

bool PeekMessage(Msg* msg) {
    // SDL is polled when the queue has run empty, and then drained completely, so messages keep
    // their order. An event may yield no message or several. A null msg still removes the front
    // one.
    if (S().queue.empty() && SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Translate(e);
    }
    if (S().queue.empty()) return false;
    if (msg) *msg = S().queue.front();
    S().queue.pop_front();
    return true;
}

int64_t DispatchMessage(const Msg& msg) {
    // WM_QUIT is meant for the caller's message loop and is not passed to the window procedure.
    if (msg.message == WM_QUIT || !S().proc) return 0;
    return S().proc(msg.message, msg.wParam, msg.lParam);
}

void PostQuitMessage(int exitCode) {
    // The code passes through 32 bits so that a negative one is not sign-extended: -1 is stored as
    // 0xFFFFFFFF. The message waits behind whatever is already queued.
    Push(WM_QUIT, uint64_t(uint32_t(exitCode)), 0);
}

void EndOfFrame() {}

// --- text entry ---

void StartTextInput(int x, int y, int w, int h) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Back-buffer pixels to window coordinates (the back buffer is scaled and letterboxed).
    int ww = 640, wh = 480;
    if (S().window) SDL_GetWindowSize(S().window, &ww, &wh);
    const sdlb::Rect r = sdlb::PresentRect(ww, wh);
    SDL_Rect rect;
    // In a 1280 by 720 window the picture is 960 by 720 with 160 pixels free at each side, so x =
    // 320 becomes 160 + 320 * 960 / 640 = 640. Multiplying before dividing keeps the integer
    // arithmetic accurate.
    rect.x = r.x + x * r.w / 640;
    rect.y = r.y + y * r.h / 480;
    rect.w = w * r.w / 640;
    rect.h = h * r.h / 480;
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void StopTextInput() {
    // Unfinished text is dropped even when video is not running, so GetComposition does not return
    // leftovers from a closed text box.
    S().composition.clear();
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

std::string GetComposition() { return S().composition; }

}  // namespace sys
