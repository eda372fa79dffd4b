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

// Whether the frames to come are drawn. While they are not, the device still takes every
// state, texture, buffer and render-target drawing, so that the next drawn frame is what it
// would have been, but draws nothing into the back buffer and presents nothing: a long run
// is then about as quick as a headless one. On by default.
void SetDrawing(bool on);

// Writes the device's back buffer (the frame last presented) as a PNG; false on failure.
bool SaveFrame(const std::string& path);
// Closes the window and SDL at the end of the run (after the game has released its device).
void Shutdown();

}  // namespace glrunner
