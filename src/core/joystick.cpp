// Joystick set-up: no controller is opened yet.
#include "core/joystick.h"

int InitD3irectInput(MainSystem* p) {
    p->pJoystickDevice = 0;
    return 0;
}

// Flight input is not built yet: only the pause key acts.
void GameLoop_MainFlag1000_PlayerOperate(gfx::Device*, MainSystem* p, nowarea* a, twodimpic*,
                                         keyflag* k, const input::JoyState& js, int f_Joystick,
                                         uint32_t) {
    const int b = p->PadButtonPause;
    const bool pad = f_Joystick != 0 && b >= 0 && b < 128 && (js.rgbButtons[b] & 0x80) != 0;
    if (pad || k->Key_W != 0) {
        if (k->PauseLatch == 0) {
            k->PauseLatch = 1;
            a->f_Pause = 1;
            p->MainFlag = 1050;
        }
    } else {
        k->PauseLatch = 0;
    }
}
