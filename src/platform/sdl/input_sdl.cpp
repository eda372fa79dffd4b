// input seam on SDL2's joystick and haptic API: the first joystick, its axes scaled to
// -1000..1000, hat in hundredths of a degree, buttons as 0x80 bytes, and one constant-force
// effect.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "input.h"
#include "sdl_backend.h"

namespace {

// State of the single pad. haptic is set only while joy is open, and effect is a valid id only
// while haptic is open, so closing goes in the reverse order.
struct Pad {
    SDL_Joystick* joy = nullptr;
    SDL_JoystickID id = -1;
    SDL_Haptic* haptic = nullptr;
    int effect = -1;
    bool effectWanted = false;   // EffectCreate succeeded once: re-create after a replug
    bool effectRunning = false;
    // Last description of the effect; updates edit it and send it whole, as SDL_HapticUpdateEffect
    // expects.
    SDL_HapticEffect desc{};
};

Pad& P() {
    static Pad p;
    return p;
}

bool Init() { return sdlb::EnsureInit(SDL_INIT_JOYSTICK); }

int32_t Axis(int16_t v) { return sdlb::ScaleAxis(v); }
uint32_t Hat(uint8_t h) { return sdlb::HatToPov(h); }

}  // namespace

namespace sdlb {

// The two halves of the int16 range differ by one, so each has its own divisor: -32768 gives
// -1000, 32767 gives 1000 and 16384 gives 500.
int32_t ScaleAxis(int16_t v) {
    if (v < 0) return int32_t(std::lround(double(v) * 1000.0 / 32768.0));
    return int32_t(std::lround(double(v) * 1000.0 / 32767.0));
}

// Angles run clockwise from up. A centred hat, or a combination not listed, reads as 0xFFFFFFFF.
uint32_t HatToPov(uint8_t h) {
    switch (h) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return 0xFFFFFFFFu;
    }
}

// Touches only what the device reports as supported. A failure is printed and otherwise ignored,
// so the pad stays usable.
void HapticSetUp(SDL_Haptic* haptic, unsigned int supported, const HapticSetters& set) {
    if ((supported & SDL_HAPTIC_AUTOCENTER) && set.SetAutocenter(haptic, 0) != 0)
        std::fprintf(stderr, "sdl: the pad's auto-centre stays on: %s\n", SDL_GetError());
    if ((supported & SDL_HAPTIC_GAIN) && set.SetGain(haptic, 100) != 0)
        std::fprintf(stderr, "sdl: the pad's force-feedback gain is not set: %s\n", SDL_GetError());
}

}  // namespace sdlb

namespace {

// Opens the haptic device of the open pad, once per opening of the pad, and sets it up.
bool OpenHaptic() {
    Pad& p = P();
    if (p.haptic) return true;
    if (!p.joy) return false;
    if (!SDL_WasInit(SDL_INIT_HAPTIC) && !sdlb::EnsureInit(SDL_INIT_HAPTIC)) return false;
    // SDL returns -1 on error, so a plain truth test would take a failure for a yes.
    if (SDL_JoystickIsHaptic(p.joy) != 1) return false;
    p.haptic = SDL_HapticOpenFromJoystick(p.joy);
    if (!p.haptic) return false;
    sdlb::HapticSetUp(p.haptic, SDL_HapticQuery(p.haptic));
    return true;
}

void CloseHaptic() {
    // effectWanted is left alone, so that JoystickAcquire can still re-create the effect after a
    // replug.
    Pad& p = P();
    if (p.haptic) {
        if (p.effect >= 0) SDL_HapticDestroyEffect(p.haptic, p.effect);
        SDL_HapticClose(p.haptic);
    }
    p.haptic = nullptr;
    p.effect = -1;
    p.effectRunning = false;
}

void CloseJoystick() {
    CloseHaptic();
    if (P().joy) SDL_JoystickClose(P().joy);
    P().joy = nullptr;
    P().id = -1;
}

bool Attached() {
    if (!P().joy) return false;
    // Refreshes SDL's joystick state first; JoystickRead depends on this for current values.
    SDL_JoystickUpdate();
    return SDL_JoystickGetAttached(P().joy) == SDL_TRUE;
}

bool OpenFirst() {
    if (!Init()) return false;
    SDL_JoystickUpdate();
    if (SDL_NumJoysticks() < 1) return false;
    // 0 is a device index, which can name another pad after a replug; the instance id below stays
    // with this opening.
    SDL_Joystick* j = SDL_JoystickOpen(0);
    if (!j) return false;
    P().joy = j;
    P().id = SDL_JoystickInstanceID(j);
    OpenHaptic();  // a pad without force feedback is still a pad
    return true;
}

bool MakeEffect() {
    Pad& p = P();
    if (!OpenHaptic()) return false;
    if (!(SDL_HapticQuery(p.haptic) & SDL_HAPTIC_CONSTANT)) return false;
    // An existing effect is kept, so repeated calls are harmless. After a failure effect stays
    // negative and the next call tries again.
    if (p.effect < 0) {
        SDL_HapticEffect e{};
        e.type = SDL_HAPTIC_CONSTANT;
        e.constant.direction.type = SDL_HAPTIC_CARTESIAN;
        e.constant.direction.dir[0] = 0;
        e.constant.direction.dir[1] = 1;
        // Plays until stopped, at level 0 and so without force until EffectSetConstant raises it.
        e.constant.length = SDL_HAPTIC_INFINITY;
        e.constant.level = 0;
        p.desc = e;
        p.effect = SDL_HapticNewEffect(p.haptic, &p.desc);
        if (p.effect < 0) return false;
    }
    return true;
}

}  // namespace

namespace input {

// Opening an already open pad just reports its caps again; caps may be null.
bool JoystickOpen(JoyCaps* caps) {
    if (!P().joy && !OpenFirst()) return false;
    if (caps) {
        // SDL reports a failed count as a negative number, which would turn huge as uint32_t.
        caps->Axes = uint32_t(std::max(0, SDL_JoystickNumAxes(P().joy)));
        caps->Buttons = uint32_t(std::max(0, SDL_JoystickNumButtons(P().joy)));
        caps->POVs = uint32_t(std::max(0, SDL_JoystickNumHats(P().joy)));
        caps->ForceFeedback = SDL_JoystickIsHaptic(P().joy) == 1;
    }
    return true;
}

bool JoystickPresent() { return P().joy != nullptr; }

bool JoystickRead(JoyState* state) {
    if (!Attached()) return false;
    // Filled locally, so the caller's state is untouched when the pad is gone.
    JoyState s;
    SDL_Joystick* j = P().joy;
    // SDL axis order mapped to fields. Axes past the eighth are dropped, and fields without an
    // axis keep their JoyState defaults.
    int32_t* axes[8] = {&s.lX, &s.lY, &s.lZ, &s.lRx, &s.lRy, &s.lRz, &s.rglSlider[0], &s.rglSlider[1]};
    const int na = std::min(SDL_JoystickNumAxes(j), 8);
    for (int i = 0; i < na; ++i) *axes[i] = Axis(SDL_JoystickGetAxis(j, i));
    const int nh = std::min(SDL_JoystickNumHats(j), 4);
    for (int i = 0; i < nh; ++i) s.rgdwPOV[i] = Hat(SDL_JoystickGetHat(j, i));
    const int nb = std::min(SDL_JoystickNumButtons(j), 128);
    for (int i = 0; i < nb; ++i) s.rgbButtons[i] = SDL_JoystickGetButton(j, i) ? 0x80 : 0;
    if (state) *state = s;
    return true;
}

bool JoystickPoll() { return Attached(); }

bool JoystickAcquire() {
    if (Attached()) return true;
    // Unplugged: take up the first joystick again once one is attached.
    const bool wantEffect = P().effectWanted;
    CloseJoystick();
    // effectWanted survives a failure here, so a later call can still bring the effect back.
    if (!OpenFirst()) return false;
    // Losing the effect does not fail the acquire. The new effect starts at level 0, so force
    // returns with the next EffectSetConstant.
    if (wantEffect && MakeEffect()) {
        SDL_HapticRunEffect(P().haptic, P().effect, 1);
        P().effectRunning = true;
    }
    return true;
}

// The pad stays open, so a following JoystickAcquire succeeds at once while it is attached.
void JoystickUnacquire() {}

void JoystickClose() {
    // An explicit close forgets the effect; otherwise a later JoystickAcquire would revive it.
    P().effectWanted = false;
    CloseJoystick();
}

bool EffectCreate() {
    if (!MakeEffect()) return false;
    P().effectWanted = true;
    return true;
}

bool EffectStart() {
    Pad& p = P();
    if (!p.haptic || p.effect < 0) return false;
    // One iteration is enough, as the effect's length is infinite.
    if (SDL_HapticRunEffect(p.haptic, p.effect, 1) != 0) return false;
    p.effectRunning = true;
    return true;
}

// Changes the effect's force and direction but does not start it; that is left to EffectStart.
bool EffectSetConstant(int32_t magnitude, float dirX, float dirY) {
    Pad& p = P();
    if (!p.haptic || p.effect < 0) return false;
    const int32_t m = std::clamp<int32_t>(magnitude, -10000, 10000);
    // The clamp above keeps the product within int32 and the result within int16: 10000 gives
    // 32767, 5000 gives 16383.
    p.desc.constant.level = int16_t(m * 32767 / 10000);
    p.desc.constant.direction.type = SDL_HAPTIC_CARTESIAN;
    p.desc.constant.direction.dir[0] = int32_t(std::lround(std::clamp(dirX, -1.0f, 1.0f) * 10000.0f));
    p.desc.constant.direction.dir[1] = int32_t(std::lround(std::clamp(dirY, -1.0f, 1.0f) * 10000.0f));
    p.desc.constant.direction.dir[2] = 0;
    return SDL_HapticUpdateEffect(p.haptic, p.effect, &p.desc) == 0;
}

// The haptic device stays open, so EffectCreate can make a new effect without reopening it.
void EffectRelease() {
    Pad& p = P();
    p.effectWanted = false;
    if (p.haptic && p.effect >= 0) {
        SDL_HapticStopEffect(p.haptic, p.effect);
        SDL_HapticDestroyEffect(p.haptic, p.effect);
    }
    p.effect = -1;
    p.effectRunning = false;
}

}  // namespace input
