/*
 * Defines one global pointer per OpenGL entry point and fills it from the current context.
 * Definitions and loading expand from the same two lists, so a row added to a list gets both. The
 * pointers are null until Load has run with a context current, and Load must succeed before the
 * device draws.
 */
#include "gl_funcs.h"

#include <string>

namespace glf {

// Enable, for instance, becomes void(APIENTRY* Enable)(GLenum) = nullptr.
#define TIRVANE_GL_DEFINE(ret, name, args) ret(APIENTRY* name) args = nullptr;
TIRVANE_GL_FUNCS(TIRVANE_GL_DEFINE)
TIRVANE_GL_FBO_FUNCS(TIRVANE_GL_DEFINE)
#undef TIRVANE_GL_DEFINE

bool Load(const char** missing) {
    *missing = nullptr;
// A missing name does not stop the loading: the later ones are still looked up, and *missing keeps
// the first name that failed.
#define TIRVANE_GL_LOAD(ret, name, args)                                                      \
    name = reinterpret_cast<ret(APIENTRY*) args>(SDL_GL_GetProcAddress("gl" #name));          \
    if (!name && !*missing) *missing = "gl" #name;
    TIRVANE_GL_FUNCS(TIRVANE_GL_LOAD)
#undef TIRVANE_GL_LOAD
#define TIRVANE_GL_LOAD_FBO(ret, name, args)                                                  \
    name = reinterpret_cast<ret(APIENTRY*) args>(SDL_GL_GetProcAddress("gl" #name));          \
    if (!name)                                                                                \
        name = reinterpret_cast<ret(APIENTRY*) args>(SDL_GL_GetProcAddress("gl" #name "EXT")); \
    if (!name && !*missing) *missing = "gl" #name;
    TIRVANE_GL_FBO_FUNCS(TIRVANE_GL_LOAD_FBO)
#undef TIRVANE_GL_LOAD_FBO
    return *missing == nullptr;
}

}  // namespace glf
