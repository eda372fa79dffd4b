// The window the OpenGL device draws in: a 640×480 window (or the whole screen) with a
// double-buffered OpenGL visual, made hidden. Shared by the game window and the headless
// runner's OpenGL run.
#include <SDL.h>

#include <cstdio>

#include "sdl_backend.h"

namespace sdlb {

SDL_Window* CreateGlWindow(const std::string& title, bool fullScreen) {
    // The OpenGL context is made later by gfx::CreateDevice. The visual is the back buffer's
    // format (8-bit RGB, no alpha, 16-bit depth), so that while the window is 640×480 the
    // device draws straight into it; at other sizes it draws into its own framebuffer object
    // and copies that, scaled.
    // Keep the GL library loaded for the whole run: SDL would unload it (and the driver)
    // with the last GL window, and a device made on a later window would load it anew.
    static bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLoaded;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     640, 480, flags);
    if (!w) {
        std::fprintf(stderr, "sdl: no OpenGL window (%s); trying a plain one\n", SDL_GetError());
        w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640,
                             480, flags & ~uint32_t(SDL_WINDOW_OPENGL));
    }
    if (!w) std::fprintf(stderr, "sdl: cannot create the game window: %s\n", SDL_GetError());
    return w;
}

}  // namespace sdlb
