// Test and review hooks of the OpenGL device (tests/gl and tools only; game code never uses
// them).
//
// Frame capture: with TIRVANE_SHOT_DIR set and TIRVANE_SHOT_FRAMES listing present numbers
// (comma separated, 1-based count of Present calls, e.g. "1,30,120"), the device saves the
// back buffer as DIR/shot_NNNNN.png (NNNNN the present number) at those presents.
//
// Scene-begin failure: TIRVANE_FAIL_BEGINSCENE=1 makes every BeginScene fail; the hook
// below overrides the environment.
//
// Back buffer: while the window's drawable is exactly 640×480 the device draws the frame
// straight into the window; TIRVANE_GL_NO_DIRECT=1 (read when the device is made) keeps it in
// the device's own framebuffer object, copied to the window at every size.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx.h"

namespace gldebug {

// Pixels of a GL device's back buffer (backBuffer true) or of its current render target,
// top row first, 4 bytes R, G, B, A per pixel (the back buffer's alpha reads 255).
// False when the device is not the GL device or the read fails.
bool ReadPixels(gfx::Device* device, bool backBuffer, std::vector<uint8_t>* rgba,
                uint32_t* width, uint32_t* height);

// Pixels of the window's own framebuffer as the last Present left them (top row first, RGBA),
// at the window's drawable size. Where the window system keeps no copy after the swap the
// contents are undefined.
bool ReadWindowPixels(gfx::Device* device, std::vector<uint8_t>* rgba, uint32_t* width,
                      uint32_t* height);

// One pixel of the same (x, y from the top left); 0 when out of range. Packed 0xAARRGGBB.
uint32_t ReadPixel(gfx::Device* device, bool backBuffer, uint32_t x, uint32_t y);

// Saves the back buffer as a PNG; false on failure.
bool SaveBackBuffer(gfx::Device* device, const std::string& path);

// BeginScene fails when set to 1, succeeds when 0; −1 (the default) follows the environment.
void SetFailBeginScene(int mode);

// Number of Present calls so far on the GL device (the capture counter).
uint32_t PresentCount(gfx::Device* device);

// True while the frame being drawn (or the last one presented) is in the window's own
// framebuffer rather than in the device's back-buffer FBO.
bool BackBufferIsWindow(gfx::Device* device);

// Renderer string of the context ("llvmpipe (LLVM ...)" under Mesa's software rasteriser).
std::string Renderer(gfx::Device* device);

}  // namespace gldebug
