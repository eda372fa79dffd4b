// The headless runner's OpenGL run: the headless backend's clock, key script, joystick and
// silent sound with the real OpenGL device and text, drawing into a hidden window under SDL's
// offscreen video driver. The device finds its window here instead of in the SDL backend's
// window seam, which the headless backend replaces.
#pragma once
#include <string>

#include "gfx.h"

namespace glrunner {

// Selects SDL's offscreen video driver (before anything starts SDL).
void UseOffscreenDriver();
// Writes the device's back buffer (the frame last presented) as a PNG; false on failure.
bool SaveFrame(gfx::Device* device, const std::string& path);
// Closes the window and SDL at the end of the run (after the game has released its device).
void Shutdown();

}  // namespace glrunner
