// The OpenGL run of the headless runner: one hidden window, made when the device first asks
// for it and kept for the whole run, since the headless backend's game window is not an SDL
// window.
#include "gl_runner.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sdl/gl_debug.h"
#include "platform/sdl/sdl_backend.h"

namespace {

SDL_Window* g_window = nullptr;

}  // namespace

namespace sdlb {

SDL_Window* GameWindow() {
    if (g_window) return g_window;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "gl run: cannot start SDL video: %s\n", SDL_GetError());
        return nullptr;
    }
    g_window = CreateGlWindow("tirvane-headless", false);
    return g_window;
}

bool GameWindowFullScreen() { return false; }

// The window lives as long as the run: its generation never changes.
uint64_t GameWindowGeneration() { return 1; }

}  // namespace sdlb

namespace glrunner {

void UseOffscreenDriver() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

bool SaveFrame(gfx::Device* device, const std::string& path) {
    return device && gldebug::SaveBackBuffer(device, path);
}

void Shutdown() {
    if (g_window) SDL_DestroyWindow(g_window);
    g_window = nullptr;
    SDL_Quit();
}

}  // namespace glrunner
