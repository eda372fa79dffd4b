// Headless joystick: present only when a test or the key script says so; its state is what
// the script last set.
#include "input.h"
#include "null_backend.h"

namespace {
bool g_present = false;
bool g_open = false;
input::JoyState g_state;
}  // namespace

namespace nullsys {
void SetJoystickPresent(bool present) { g_present = present; }
input::JoyState& Joystick() { return g_state; }
}  // namespace nullsys

namespace input {

bool JoystickOpen(JoyCaps* caps) {
    if (!g_present) return false;
    g_open = true;
    if (caps) *caps = JoyCaps{6, 16, 1, false};
    return true;
}
bool JoystickPresent() { return g_open; }
bool JoystickRead(JoyState* state) {
    if (!g_open || !g_present) return false;
    *state = g_state;
    return true;
}
bool JoystickPoll() { return g_open && g_present; }
bool JoystickAcquire() { return g_open && g_present; }
void JoystickUnacquire() {}
void JoystickClose() { g_open = false; }
bool EffectCreate() { return false; }
bool EffectStart() { return false; }
bool EffectSetConstant(int32_t, float, float) { return false; }
void EffectRelease() {}

}  // namespace input
