#include "core/joystick.h"

#include <cstring>

#include "input.h"

int InitD3irectInput(MainSystem* p) {
    p->pJoystickDevice = 0;
    p->JoystickCaps = input::JoyCaps{};
    // Any game controller is taken, with or without force feedback: the constant force is
    // created afterwards only where the pad has one.
    input::JoyCaps caps;
    if (!input::JoystickOpen(&caps)) return 0;
    p->JoystickCaps = caps;
    p->pJoystickDevice = 1;
    return 1;
}

void Initialize_KeyFlagOperateAll(KeyFlagOperateAll* k) { std::memset(k, 0, sizeof *k); }

namespace {

void PutFloat(uint8_t* out, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
}

float GetFloat(const uint8_t* in) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[i]) << (8 * i);
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

}  // namespace

void KeyFlagOperateAll_ToBytes(const KeyFlagOperateAll& k, uint8_t out[KEYFLAG_OPERATE_ALL_BYTES]) {
    std::memset(out, 0, KEYFLAG_OPERATE_ALL_BYTES);
    PutFloat(out + 4, k.PitchInput);
    PutFloat(out + 8, k.RollInput);
    PutFloat(out + 12, k.RudderInput);
    PutFloat(out + 16, k.ThrottleInput);
    out[20] = k.TargetCommand;
    out[21] = k.WeaponSetCommand;
    out[22] = k.FireCommand;
}

KeyFlagOperateAll KeyFlagOperateAll_FromBytes(const uint8_t in[KEYFLAG_OPERATE_ALL_BYTES]) {
    KeyFlagOperateAll k;
    Initialize_KeyFlagOperateAll(&k);
    k.PitchInput = GetFloat(in + 4);
    k.RollInput = GetFloat(in + 8);
    k.RudderInput = GetFloat(in + 12);
    k.ThrottleInput = GetFloat(in + 16);
    k.TargetCommand = in[20];
    k.WeaponSetCommand = in[21];
    k.FireCommand = in[22];
    return k;
}

int CameraMode_Next(int mode) { return mode >= 0 && mode < 2 ? mode + 1 : 0; }

namespace {

bool Button(const input::JoyState& js, int n) {
    return n >= 0 && n < 128 && (js.rgbButtons[n] & 0x80) != 0;
}

// A command that acts once per press: it is given in the frame its latch goes from free to
// held, and the latch frees when neither the key nor the button is down.
void Latched(bool down, int* latch, uint8_t* command) {
    if (down) {
        if (*latch == 0) {
            *command = 1;
            *latch = 1;
        }
    } else {
        *latch = 0;
    }
}

void Pause(MainSystem* p, nowarea* a, keyflag* k, bool down) {
    if (down) {
        if (k->PauseLatch == 0) {
            k->PauseLatch = 1;
            a->f_Pause = 1;
            p->MainFlag = 1050;
        }
    } else {
        k->PauseLatch = 0;
    }
}

}  // namespace

void GameLoop_MainFlag1000_PlayerOperate(gfx::Device*, MainSystem* p, nowarea* a, twodimpic*,
                                         keyflag* k, const input::JoyState& js, int f_Joystick,
                                         uint32_t) {
    KeyFlagOperateAll* o = &p->KeyFlagOperateAllST;
    Initialize_KeyFlagOperateAll(o);

    if (f_Joystick != 0) {
        // A later line overwrites an earlier one: up beats down, the stick beats its key.
        if (js.lY >= StickDeadZone) o->PitchInput = static_cast<float>(js.lY - 250) / 750.0f * 100.0f;
        else if (k->Key_ArrowDown != 0) o->PitchInput = 100.0f;
        if (js.lY <= -StickDeadZone) o->PitchInput = static_cast<float>(js.lY + 250) / 750.0f * 100.0f;
        else if (k->Key_ArrowUp != 0) o->PitchInput = -100.0f;

        // The stick's roll is its raw value moved by a third of its range.
        if (js.lX >= StickDeadZone) o->RollInput = static_cast<float>(js.lX) - 333.33334f;
        else if (k->Key_ArrowRight != 0) o->RollInput = 1000.0f;
        if (js.lX <= -StickDeadZone) o->RollInput = static_cast<float>(js.lX) + 333.33334f;
        else if (k->Key_ArrowLeft != 0) o->RollInput = -1000.0f;

        if (Button(js, p->PadButtonThrottleUp) || k->Key_A != 0) o->ThrottleInput = 1.0f;
        if (Button(js, p->PadButtonThrottleDown) || k->Key_Z != 0) o->ThrottleInput = -1.0f;
        if (Button(js, p->PadButtonRudderLeft) || k->Key_F != 0) o->RudderInput = -1.0f;
        if (Button(js, p->PadButtonRudderRight) || k->Key_V != 0) o->RudderInput = 1.0f;

        Latched(Button(js, p->PadButtonTarget) || k->Key_D == 1, &k->TargetLatch, &o->TargetCommand);
        Latched(Button(js, p->PadButtonFire) || k->Key_S == 1, &k->FireLatch, &o->FireCommand);
        Latched(Button(js, p->PadButtonWeaponSet) || k->Key_Q == 1, &k->WeaponSetLatch,
                &o->WeaponSetCommand);

        // Camera: a held button or a held L advances once. Key_L 3 marks "advanced by the
        // button"; it frees when the button is released.
        const bool camera = Button(js, PadButtonCamera);
        if (camera && k->Key_L == 0) {
            a->CameraMode = CameraMode_Next(a->CameraMode);
            k->Key_L = 3;
        } else if (k->Key_L == 1) {
            a->CameraMode = CameraMode_Next(a->CameraMode);
            k->Key_L = 2;
        } else if (!camera && k->Key_L == 3) {
            k->Key_L = 0;
        }

        if (Button(js, p->PadButtonMap) || k->Key_C != 0) {
            k->f_MapView = 1;
        } else if (k->f_MapView == 1) {
            k->Key_C = 0;
            k->f_MapView = 0;
        }

        // Cockpit look from the throttle and twist axes, past half their travel.
        if (js.lZ >= LookDeadZone) a->LookYaw = 180.0f * static_cast<float>(js.lZ - 500) / 500.0f;
        if (js.lZ <= -LookDeadZone) a->LookYaw = 180.0f * static_cast<float>(js.lZ + 500) / 500.0f;
        if (js.lRz >= LookDeadZone) a->LookPitch = -90.0f * static_cast<float>(js.lRz - 500) / 500.0f;
        if (js.lRz <= -LookDeadZone) a->LookPitch = -90.0f * static_cast<float>(js.lRz + 500) / 500.0f;

        Pause(p, a, k, Button(js, p->PadButtonPause) || k->Key_W != 0);
        return;
    }

    if (k->Key_ArrowDown != 0) o->PitchInput = 100.0f;
    if (k->Key_ArrowUp != 0) o->PitchInput = -100.0f;
    if (k->Key_ArrowRight != 0) o->RollInput = 1000.0f;
    if (k->Key_ArrowLeft != 0) o->RollInput = -1000.0f;
    if (k->Key_A != 0) o->ThrottleInput = 1.0f;
    if (k->Key_Z != 0) o->ThrottleInput = -1.0f;
    if (k->Key_F != 0) o->RudderInput = -1.0f;
    if (k->Key_V != 0) o->RudderInput = 1.0f;
    Latched(k->Key_D == 1, &k->TargetLatch, &o->TargetCommand);
    Latched(k->Key_S == 1, &k->FireLatch, &o->FireCommand);
    Latched(k->Key_Q == 1, &k->WeaponSetLatch, &o->WeaponSetCommand);
    k->f_MapView = k->Key_C == 1 ? 1 : 0;
    if (k->Key_L == 1) {
        a->CameraMode = CameraMode_Next(a->CameraMode);
        k->Key_L = 2;
    }
    Pause(p, a, k, k->Key_W != 0);
}
