// Headless sys backend: a fake millisecond clock that moves only when the game sleeps, a
// message queue fed by a key script at chosen frames, and message boxes kept for tests.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <deque>
#include <map>
#include <sstream>

#include "null_backend.h"
#include "sys.h"

namespace {

// Runs the game's message and frame loop without a window, the same way each time. PeekMessage
// first feeds the script events that are due, keys into the message queue and pad input straight
// into the joystick state, then hands out the oldest message; EndOfFrame counts the frame, which
// makes the next events due. All of it shares the one State behind S(). Only the clock in it may
// be used from several threads, as the rest has no lock.
constexpr uint32_t kStartTime = 0x00100000u;  // fixed, so runs repeat exactly

// The fake clock: the music thread reads it while the main thread sleeps.
struct FakeClock {
    std::atomic<uint32_t> ms;
    FakeClock(uint32_t t) : ms(t) {}
    // std::atomic can't be copied, so copying is spelled out here; ResetAll needs it to assign a
    // fresh State.
    FakeClock(const FakeClock& o) : ms(o.ms.load()) {}
    FakeClock& operator=(const FakeClock& o) { ms = o.ms.load(); return *this; }
    FakeClock& operator=(uint32_t t) { ms = t; return *this; }
    FakeClock& operator+=(uint32_t d) { ms += d; return *this; }
    operator uint32_t() const { return ms.load(); }
};

// Frames count from 1. An event for frame 0 is due at the first PeekMessage, together with those
// of frame 1.
struct ScriptEvent {
    uint32_t frame;
    enum { Key, Axis, Button } kind;
    // Axis codes 0 to 5 are x, y, z, rx, ry and rz; 6 is the hat.
    uint32_t code;  // vk, axis index or button index
    int32_t value;  // down 1 / up 0, axis value
};

struct State {
    FakeClock now = kStartTime;
    std::deque<sys::Msg> queue;
    std::vector<ScriptEvent> script;
    // Index of the next event to feed. Events before it have been used and stay in the script.
    size_t scriptPos = 0;
    uint32_t frames = 0;
    std::function<void(uint32_t)> hook;
    sys::WndProcFn proc = nullptr;
    int dialogAnswer = 1;
    bool dialogFullScreen = false;
    std::vector<std::string> boxes;
    bool windowOpen = false;
    std::string composition;
};

State& S() {
    // Built on first use, so it is ready even for a call made while other globals are still being
    // set up.
    static State s;
    return s;
}

const std::map<std::string, uint32_t>& KeyNames() {
    static const std::map<std::string, uint32_t> names = {
        {"RETURN", sys::VK_RETURN}, {"ENTER", sys::VK_RETURN}, {"ESCAPE", sys::VK_ESCAPE},
        {"UP", sys::VK_UP},         {"DOWN", sys::VK_DOWN},     {"LEFT", sys::VK_LEFT},
        {"RIGHT", sys::VK_RIGHT},   {"SPACE", sys::VK_SPACE},   {"BACK", sys::VK_BACK},
        {"TAB", sys::VK_TAB},       {"DELETE", sys::VK_DELETE},
    };
    return names;
}

bool KeyCode(const std::string& name, uint32_t* vk) {
    auto it = KeyNames().find(name);
    if (it != KeyNames().end()) {
        *vk = it->second;
        return true;
    }
    // Virtual-key codes of letters and digits equal their ASCII capitals and digits, so "A" gives
    // 65, and so does "a" after folding. The longer names must be in capitals: "return" is
    // unknown.
    if (name.size() == 1 && (std::isupper(static_cast<unsigned char>(name[0])) ||
                             std::isdigit(static_cast<unsigned char>(name[0])))) {
        *vk = static_cast<uint32_t>(name[0]);
        return true;
    }
    if (name.size() == 1 && std::islower(static_cast<unsigned char>(name[0]))) {
        *vk = static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(name[0])));
        return true;
    }
    return false;
}

// Queues the script's events whose frame has come: frame F's events once F−1 frames ran.
void FeedScript() {
    State& s = S();
    // Relies on the script being sorted by frame, as it stops at the first event that isn't due.
    // After 4 frames, events up to frame 5 are taken.
    while (s.scriptPos < s.script.size() && s.script[s.scriptPos].frame <= s.frames + 1) {
        const ScriptEvent& e = s.script[s.scriptPos++];
        input::JoyState& js = nullsys::Joystick();
        switch (e.kind) {
        case ScriptEvent::Key:
            s.queue.push_back({e.value ? sys::WM_KEYDOWN : sys::WM_KEYUP, e.code, 0});
            break;
        case ScriptEvent::Axis: {
            int32_t* axes[] = {&js.lX, &js.lY, &js.lZ, &js.lRx, &js.lRy, &js.lRz};
            // Any code past the six axes is the hat. Its value is stored unsigned, so -1 becomes
            // 0xFFFFFFFF.
            if (e.code < 6) *axes[e.code] = e.value;
            else js.rgdwPOV[0] = static_cast<uint32_t>(e.value);
            nullsys::SetJoystickPresent(true);
            break;
        }
        case ScriptEvent::Button:
            // DirectInput marks a pressed button by the high bit of its byte, hence 0x80 and not
            // 1.
            if (e.code < 128) js.rgbButtons[e.code] = e.value ? 0x80 : 0;
            nullsys::SetJoystickPresent(true);
            break;
        }
    }
}

}  // namespace

namespace sys {

uint32_t timeGetTime() { return S().now; }

// Sleep(0) still moves the clock by 1 ms, so a loop that waits for time to pass with it comes to
// an end.
void Sleep(uint32_t ms) { S().now += ms == 0 ? 1 : ms; }

// A constant, so that nothing drawn from the date differs between runs.
int64_t TimeSeconds() { return 1700000000; }

void MessageBox(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    // Returns at once with no one to press a button; the caption is printed but not kept.
    S().boxes.push_back(text);
}

int RunStartDialog(bool* fullScreen) {
    *fullScreen = S().dialogFullScreen;
    return S().dialogAnswer;
}

bool CreateGameWindow(const std::string&, WndProcFn proc, bool) {
    // Stored before WM_CREATE is sent, so messages dispatched from inside that call already reach
    // the window procedure.
    S().proc = proc;
    S().windowOpen = true;
    if (proc) proc(WM_CREATE, 0, 0);
    return true;
}

void ShowGameWindow() {}

void DestroyGameWindow() { S().windowOpen = false; }

void GetClientSize(int* width, int* height) {
    *width = 640;
    *height = 480;
}

void ShowCursor(bool) {}

bool PeekMessage(Msg* msg) {
    // Fed on every call, before the queue is tested, so an event that has just come due is seen in
    // this call and not a frame later.
    FeedScript();
    if (S().queue.empty()) return false;
    *msg = S().queue.front();
    S().queue.pop_front();
    return true;
}

int64_t DispatchMessage(const Msg& msg) {
    // WM_QUIT is meant for the message loop and doesn't reach the window procedure.
    if (msg.message == WM_QUIT || !S().proc) return 0;
    return S().proc(msg.message, msg.wParam, msg.lParam);
}

void PostQuitMessage(int exitCode) {
    // Goes behind the messages already waiting, which are still handed out first. The cast through
    // 32 bits keeps an exit code of -1 as 0xFFFFFFFF instead of spreading its sign over 64 bits.
    S().queue.push_back({WM_QUIT, static_cast<uint64_t>(static_cast<uint32_t>(exitCode)), 0});
}

void EndOfFrame() {
    State& s = S();
    // Counted before the hook runs, so the hook gets 1 after the first frame.
    ++s.frames;
    if (s.hook) s.hook(s.frames);
}

void StartTextInput(int, int, int, int) {}
void StopTextInput() { S().composition.clear(); }
std::string GetComposition() { return S().composition; }

}  // namespace sys

namespace nullsys {

void SetTime(uint32_t ms) { S().now = ms; }
uint32_t Time() { return S().now; }

bool LoadScript(const std::string& text, std::string* error) {
    // Events are gathered here and installed only at the end, so a malformed line leaves the
    // script that was loaded before in place.
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "key script line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string first;
        if (!(ls >> first) || first[0] == '#') continue;
        char* end = nullptr;
        unsigned long frame = std::strtoul(first.c_str(), &end, 10);
        // The whole word must be a number: "12x" fails. The upper limit matters where unsigned
        // long is wider than 32 bits.
        if (*end != '\0' || frame > 0xFFFFFFFFul) return fail("frame number expected");
        std::string what, a, b;
        // Words missing from a short line stay empty and are caught by the checks below.
        ls >> what >> a;
        if (what == "pad") {
            static const std::map<std::string, uint32_t> axes = {
                {"x", 0}, {"y", 1}, {"z", 2}, {"rx", 3}, {"ry", 4}, {"rz", 5}, {"hat", 6}};
            if (a == "BUTTON" || a == "button") {
                int n = -1;
                ls >> n >> b;
                // If N is not a number, the stream fails and b stays empty, so this test catches
                // that as well.
                if (n < 0 || n >= 128 || (b != "down" && b != "up")) return fail("pad BUTTON N down|up");
                events.push_back({static_cast<uint32_t>(frame), ScriptEvent::Button,
                                  static_cast<uint32_t>(n), b == "down"});
            } else if (axes.count(a)) {
                long v = 0;
                if (!(ls >> v)) return fail("axis value expected");
                events.push_back({static_cast<uint32_t>(frame), ScriptEvent::Axis, axes.at(a),
                                  static_cast<int32_t>(v)});
            } else {
                return fail("unknown pad input '" + a + "'");
            }
            continue;
        }
        uint32_t vk = 0;
        if (!KeyCode(what, &vk)) return fail("unknown key '" + what + "'");
        if (a != "down" && a != "up") return fail("down or up expected");
        events.push_back({static_cast<uint32_t>(frame), ScriptEvent::Key, vk, a == "down"});
    }
    // The sort must be stable: a key pressed and released in the same frame has to keep the order
    // of its lines.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& x, const ScriptEvent& y) { return x.frame < y.frame; });
    // A script that drives the pad has it plugged in from the start, so that the game's
    // start-up finds it.
    for (const ScriptEvent& e : events)
        if (e.kind != ScriptEvent::Key) nullsys::SetJoystickPresent(true);
    S().script = std::move(events);
    // The frame count is not reset, so events for frames already past are all fed at the next
    // PeekMessage.
    S().scriptPos = 0;
    return true;
}

void ClearScript() {
    S().script.clear();
    S().scriptPos = 0;
    // Drops all waiting messages, including pushed keys and a posted quit. What the script did to
    // the joystick stays.
    S().queue.clear();
}

void PushKey(uint32_t vk, bool down) {
    S().queue.push_back({down ? sys::WM_KEYDOWN : sys::WM_KEYUP, vk, 0});
}

uint32_t FrameCount() { return S().frames; }
void SetFrameHook(std::function<void(uint32_t)> hook) { S().hook = std::move(hook); }

void SetStartDialogAnswer(int answer, bool fullScreen) {
    S().dialogAnswer = answer;
    S().dialogFullScreen = fullScreen;
}

const std::vector<std::string>& MessageBoxes() { return S().boxes; }

void ResetAll() {
    // Also forgets the window procedure and sets the clock back to kStartTime. The joystick is
    // kept outside State and needs its own reset.
    S() = State{};
    Joystick() = input::JoyState{};
    SetJoystickPresent(false);
}

}  // namespace nullsys
