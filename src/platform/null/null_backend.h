// Controls of the headless backend, for the headless runner and the tests: the fake clock,
// the key script, the frame hook and the recording graphics device.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx.h"
#include "input.h"

namespace nullsys {

// --- fake clock: advances only in sys::Sleep ---
void SetTime(uint32_t ms);
uint32_t Time();

// --- key script ---
// One event a line: "FRAME KEY down|up" with the key names RETURN, ESCAPE, UP, DOWN, LEFT,
// RIGHT, SPACE, BACK, letters and digits; "FRAME pad AXIS VALUE" (AXIS x, y, z, rx, ry, rz,
// hat); "FRAME pad BUTTON N down|up". Blank lines and lines starting with # are skipped.
// Returns false with *error set on a malformed line.
bool LoadScript(const std::string& text, std::string* error);
void ClearScript();
// Queues a key message for the next PeekMessage (tests).
void PushKey(uint32_t vk, bool down);

// --- frames ---
// Frames run so far (sys::EndOfFrame counts them). Events of frame F are queued once F−1
// frames have run.
uint32_t FrameCount();
// Called after each frame with its number (1-based).
void SetFrameHook(std::function<void(uint32_t frame)> hook);
// Answer of the start dialog: 1 start (window mode), 0 closed.
void SetStartDialogAnswer(int answer, bool fullScreen = false);
// Messages boxes shown so far (text), for tests.
const std::vector<std::string>& MessageBoxes();
void ResetAll();  // clock, script, frames, hooks, message boxes, joystick

// --- scripted joystick ---
void SetJoystickPresent(bool present);
input::JoyState& Joystick();

}  // namespace nullsys

namespace nullgfx {

// One recorded call of the device.
struct Record {
    enum Kind { Clear, BeginScene, EndScene, Present, Draw, SetRenderTarget } kind = Draw;
    // Draw
    gfx::Primitive prim = gfx::Primitive::TriangleList;
    uint32_t primCount = 0;
    uint32_t fvf = 0;
    uint32_t stride = 0;
    bool indexed = false;
    uint32_t texture[4] = {};  // texture ids per stage, 0 = none
    std::vector<uint8_t> vertices;  // the vertices the draw used, in order (indices resolved)
    uint32_t states[static_cast<int>(gfx::RS::Count)] = {};
    dx::Matrix world, view, projection;
    // Clear
    uint32_t clearFlags = 0, clearColor = 0;
    float clearZ = 0;
    // SetRenderTarget: width×height of the new target
    uint32_t targetWidth = 0, targetHeight = 0;
};

// Starts (true) or stops recording into the log; counters run either way.
void SetRecording(bool on);
const std::vector<Record>& Log();
void ClearLog();
uint32_t PresentCount();
uint32_t DrawCount();
// Makes the next BeginScene calls fail (tests of a skipped frame).
void SetFailBeginScene(bool fail);
// Makes vertex-buffer (or index-buffer) creation fail after n more successes (−1: never).
void FailBufferCreationAfter(int n);
// Makes CreateDevice fail.
void SetFailCreateDevice(bool fail);
// Live textures and their level-0 pixels, by id.
uint32_t LiveTextureCount();
const gfx::Texture* FindTexture(uint32_t id);
const std::vector<uint32_t>* TexturePixels(const gfx::Texture* t);
gfx::Device* CurrentDevice();

// Vertices of a recorded draw as RHW quad corners (for VERTEXRHW draws).
struct RhwVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
std::vector<RhwVertex> RhwVertices(const Record& r);

}  // namespace nullgfx
