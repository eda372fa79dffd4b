// input seam: one joystick (axes -1000..1000, buttons, point-of-view hat) and one
// constant-force effect. The keyboard reaches the game through the window messages (sys.h).
#pragma once
#include <cstdint>

namespace input {

// One frame of the joystick, laid out as the game reads it.
struct JoyState {
    int32_t lX = 0, lY = 0, lZ = 0;      // stick and throttle axes, -1000..1000
    int32_t lRx = 0, lRy = 0, lRz = 0;   // rotation axes, -1000..1000
    int32_t rglSlider[2] = {0, 0};
    uint32_t rgdwPOV[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};  // hundredths of a degree clockwise from up; centred 0xFFFFFFFF
    uint8_t rgbButtons[128] = {};       // 0x80 set while pressed
};

struct JoyCaps {
    uint32_t Axes = 0, Buttons = 0, POVs = 0;
    bool ForceFeedback = false;
};

// Opens the first attached game controller. False when there is none.
bool JoystickOpen(JoyCaps* caps);
bool JoystickPresent();
// Reads this frame's state; false when the device does not answer (unplugged).
bool JoystickRead(JoyState* state);
// Polls; false when the device does not answer.
bool JoystickPoll();
// Tries to take the device up again (after unplugging); true when it answers again.
bool JoystickAcquire();
void JoystickUnacquire();
void JoystickClose();

// The constant-force effect: created once, started, and given a magnitude (0..10000) and a
// direction (x, y) each frame.
bool EffectCreate();
bool EffectStart();
bool EffectSetConstant(int32_t magnitude, float dirX, float dirY);
void EffectRelease();

}  // namespace input
