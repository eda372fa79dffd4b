// Internals shared by the files of the SDL backend (not a seam: game code never includes it).
#pragma once
#include <SDL.h>

#include <string>

namespace sdlb {

// Initialises the SDL subsystems given (SDL_INIT_VIDEO, ...) once; false with a console
// message when they cannot be started.
bool EnsureInit(uint32_t subsystems);

// A hidden window of 640×480 (or the whole screen) with a double-buffered OpenGL visual;
// null with a console message when none can be made.
SDL_Window* CreateGlWindow(const std::string& title, bool fullScreen);

// The game window made by sys::CreateGameWindow (null before, or after DestroyGameWindow).
SDL_Window* GameWindow();
bool GameWindowFullScreen();
// Changes whenever a game window is created or destroyed, so that a device can tell whether
// the window it was made on still exists.
uint64_t GameWindowGeneration();

// Where the 640×480 back buffer lands in the window's drawable: the largest rectangle of its
// aspect, centred (in drawable pixels, y downwards from the top).
struct Rect {
    int x = 0, y = 0, w = 640, h = 480;
};
Rect PresentRect(int drawableW, int drawableH);

// Joystick values in the game's units: an SDL axis (-32768..32767) to -1000..1000, exact at
// both ends; an SDL hat to hundredths of a degree clockwise from up (centred 0xFFFFFFFF).
int32_t ScaleAxis(int16_t v);
uint32_t HatToPov(uint8_t hat);

// The force-feedback set-up of a pad's haptic device, each part where the device offers it
// (`supported` holds SDL_HapticQuery's flags): auto-centre off, so that the stick carries only
// the game's force, and the device gain at full. The setters are SDL's unless a test gives
// its own.
struct HapticSetters {
    int (*SetAutocenter)(SDL_Haptic*, int) = SDL_HapticSetAutocenter;
    int (*SetGain)(SDL_Haptic*, int) = SDL_HapticSetGain;
};
void HapticSetUp(SDL_Haptic* haptic, unsigned int supported, const HapticSetters& set = {});

}  // namespace sdlb
