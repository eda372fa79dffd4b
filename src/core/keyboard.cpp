/*
 * Turns key presses and pad input into menu commands. A raw key word is 0 when free, 1 when newly
 * pressed and 2 once the menu has seen it; keyflag_RawWord finds the word for a key, and
 * GameLoop_Menu_PlayerOperate consumes it once per frame. StartDialogProc runs before all this and
 * settles the window mode.
 */
#include "core/keyboard.h"

#include "sys.h"

// The flag is written before the lookup, so repeats must point to a bool even for keys that return
// null.
int* keyflag_RawWord(keyflag* k, uint32_t vk, bool* repeats) {
    // Keys marked "repeats" are set back to 1 by every auto-repeated key-down; the others
    // change only from 0.
    *repeats = false;
    switch (vk) {
    case sys::VK_RETURN: return &k->Key_Enter;
    case sys::VK_SPACE: return &k->Key_Space;
    case sys::VK_UP: return &k->Key_ArrowUp;
    case sys::VK_DOWN: return &k->Key_ArrowDown;
    case sys::VK_LEFT: return &k->Key_ArrowLeft;
    case sys::VK_RIGHT: return &k->Key_ArrowRight;
    case 'A': *repeats = true; return &k->Key_A;
    case 'S': return &k->Key_S;
    case 'D': return &k->Key_D;
    case 'F': *repeats = true; return &k->Key_F;
    case 'Z': *repeats = true; return &k->Key_Z;
    case 'C': return &k->Key_C;
    case 'V': *repeats = true; return &k->Key_V;
    case 'Q': *repeats = true; return &k->Key_Q;
    case 'W': *repeats = true; return &k->Key_W;
    case 'P': return &k->Key_P;
    case 'G': return &k->Key_G;
    case 'H': return &k->Key_H;
    case 'L': return &k->Key_L;
    default: return nullptr;
    }
}

// Returns 1 to go on and 0 when the dialog was closed. InitD3d reads I_WindowMode, so this has to
// run before the device is created.
int StartDialogProc() {
    bool fullScreen = false;
    // Without a choice the game runs in a window.
    I_WindowMode = 0;
    const int result = sys::RunStartDialog(&fullScreen);
    if (result == 0) {
        sys::PostQuitMessage(0);
        return 0;
    }
    I_WindowMode = fullScreen ? 1 : 0;
    return 1;
}

void keyflag_initialize(keyflag* k) {
    k->Key_Enter = k->Key_Space = k->Key_ArrowUp = k->Key_ArrowDown = 0;
    k->Key_ArrowLeft = k->Key_ArrowRight = 0;
    k->Key_A = k->Key_S = k->Key_D = k->Key_F = k->Key_Z = k->Key_C = 0;
    k->Key_Q = k->Key_W = k->Key_P = k->Key_G = k->Key_H = k->Key_L = 0;
    k->KeyMission = k->KeyDecide = k->KeyCancel = 0;
    k->KeyUp = k->KeyDown = k->KeyLeft = k->KeyRight = 0;
    k->f_MapView = 0;
    k->FireLatch = k->TargetLatch = k->PauseLatch = 0;
    // Key_V, KeyChat, WeaponSetLatch and KeyListToggle keep their values.
}

namespace {

bool PadButton(const input::JoyState& js, int n) {
    return n >= 0 && n < 128 && (js.rgbButtons[n] & 0x80) != 0;
}

// One edge word: while its condition holds it rises once (and marks its key as seen);
// when the condition fails both words clear.
void Edge(int* edge, int* raw, bool condition, int* fireLatch = nullptr) {
    // With the keyboard alone, raw 1 gives edge 1 and raw 2; on the next call 2 no longer passes
    // the == 1 test, so both words return to 0. A held stick or button keeps the condition true,
    // and the edge cannot rise again until it is let go.
    if (condition) {
        if (*edge == 0) {
            *edge = 1;
            *raw = 2;
            // A nonzero FireLatch stops the battle input from firing, so a button that confirmed a
            // menu must be released before it can shoot.
            if (fireLatch) *fireLatch = 2;
        }
    } else {
        *edge = 0;
        *raw = 0;
    }
}

}  // namespace

void GameLoop_Menu_PlayerOperate(MainSystem* p, keyflag* k, const input::JoyState& js,
                                 int f_Joystick) {
    if (f_Joystick != 0) {
        // The hat gives hundredths of a degree clockwise from up; only the four exact directions
        // count, so a diagonal such as 4500 moves nothing.
        const uint32_t hat = js.rgdwPOV[0];
        Edge(&k->KeyLeft, &k->Key_ArrowLeft, js.lX <= -500 || hat == 27000 || k->Key_ArrowLeft == 1);
        Edge(&k->KeyRight, &k->Key_ArrowRight, js.lX >= 500 || hat == 9000 || k->Key_ArrowRight == 1);
        Edge(&k->KeyUp, &k->Key_ArrowUp, js.lY <= -500 || hat == 0 || k->Key_ArrowUp == 1);
        Edge(&k->KeyDown, &k->Key_ArrowDown, js.lY >= 500 || hat == 18000 || k->Key_ArrowDown == 1);
        Edge(&k->KeyListToggle, &k->Key_F, PadButton(js, p->PadButtonThrottleDown) || k->Key_F == 1);
        Edge(&k->KeyDecide, &k->Key_Enter,
             PadButton(js, p->PadButtonFire) || k->Key_Enter == 1 || PadButton(js, p->PadButtonPause),
             &k->FireLatch);
        Edge(&k->KeyCancel, &k->Key_Z, PadButton(js, p->PadButtonWeaponSet) || k->Key_Z == 1);
    } else {
        Edge(&k->KeyLeft, &k->Key_ArrowLeft, k->Key_ArrowLeft == 1);
        Edge(&k->KeyRight, &k->Key_ArrowRight, k->Key_ArrowRight == 1);
        Edge(&k->KeyUp, &k->Key_ArrowUp, k->Key_ArrowUp == 1);
        Edge(&k->KeyDown, &k->Key_ArrowDown, k->Key_ArrowDown == 1);
        Edge(&k->KeyDecide, &k->Key_Enter, k->Key_Enter == 1);
        Edge(&k->KeyCancel, &k->Key_Z, k->Key_Z == 1);
        Edge(&k->KeyListToggle, &k->Key_F, k->Key_F == 1);
    }

    // The lobby's mission key rises once while P is held and never repeats.
    if (k->Key_P == 1) {
        // Key_P is not marked as seen, so KeyMission stays set until Key_P leaves 1.
        if (k->KeyMission == 0) k->KeyMission = 1;
    } else {
        k->KeyMission = 0;
    }

    if (k->Key_Space == 1) {
        // Works like Edge: Key_Space becomes 2 here, and the next call clears both words unless a
        // new key-down has set it to 1.
        if (k->KeyChat == 0) {
            k->KeyChat = 1;
            k->Key_Space = 2;
        }
    } else {
        k->KeyChat = 0;
        k->Key_Space = 0;
    }
}
