// OpenGL entry points of the SDL backend, loaded through SDL_GL_GetProcAddress once a
// context is current (no link-time dependence on a GL version or on GLX versus EGL).
#pragma once
#include <SDL.h>
#include <SDL_opengl.h>

namespace glf {

// X(return type, name, parameter list)
#define TIRVANE_GL_FUNCS(X)                                                                   \
    X(void, Enable, (GLenum))                                                                 \
    X(void, Disable, (GLenum))                                                                \
    X(void, BlendFunc, (GLenum, GLenum))                                                      \
    X(void, DepthFunc, (GLenum))                                                              \
    X(void, DepthMask, (GLboolean))                                                           \
    X(void, DepthRange, (GLclampd, GLclampd))                                                 \
    X(void, ColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))                          \
    X(void, CullFace, (GLenum))                                                               \
    X(void, FrontFace, (GLenum))                                                              \
    X(void, AlphaFunc, (GLenum, GLclampf))                                                    \
    X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))                                       \
    X(void, Scissor, (GLint, GLint, GLsizei, GLsizei))                                        \
    X(void, ClearColor, (GLclampf, GLclampf, GLclampf, GLclampf))                             \
    X(void, ClearDepth, (GLclampd))                                                           \
    X(void, ClearStencil, (GLint))                                                            \
    X(void, Clear, (GLbitfield))                                                              \
    X(void, Finish, (void))                                                                   \
    X(GLenum, GetError, (void))                                                               \
    X(const GLubyte*, GetString, (GLenum))                                                    \
    X(void, GetIntegerv, (GLenum, GLint*))                                                    \
    X(void, PixelStorei, (GLenum, GLint))                                                     \
    X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))              \
    X(void, GenTextures, (GLsizei, GLuint*))                                                  \
    X(void, DeleteTextures, (GLsizei, const GLuint*))                                         \
    X(void, BindTexture, (GLenum, GLuint))                                                    \
    X(void, TexParameteri, (GLenum, GLenum, GLint))                                           \
    X(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,       \
                         const void*))                                                        \
    X(void, DrawArrays, (GLenum, GLint, GLsizei))                                             \
    X(void, DrawElements, (GLenum, GLsizei, GLenum, const void*))                             \
    X(void, ActiveTexture, (GLenum))                                                          \
    X(GLuint, CreateShader, (GLenum))                                                         \
    X(void, DeleteShader, (GLuint))                                                           \
    X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))              \
    X(void, CompileShader, (GLuint))                                                          \
    X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                            \
    X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                           \
    X(GLuint, CreateProgram, (void))                                                          \
    X(void, DeleteProgram, (GLuint))                                                          \
    X(void, AttachShader, (GLuint, GLuint))                                                   \
    X(void, BindAttribLocation, (GLuint, GLuint, const GLchar*))                              \
    X(void, LinkProgram, (GLuint))                                                            \
    X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                           \
    X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                          \
    X(void, UseProgram, (GLuint))                                                             \
    X(GLint, GetUniformLocation, (GLuint, const GLchar*))                                     \
    X(void, Uniform1i, (GLint, GLint))                                                        \
    X(void, Uniform1f, (GLint, GLfloat))                                                      \
    X(void, Uniform2f, (GLint, GLfloat, GLfloat))                                             \
    X(void, Uniform3f, (GLint, GLfloat, GLfloat, GLfloat))                                    \
    X(void, Uniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat))                           \
    X(void, Uniform4fv, (GLint, GLsizei, const GLfloat*))                                     \
    X(void, UniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                    \
    X(void, EnableVertexAttribArray, (GLuint))                                                \
    X(void, DisableVertexAttribArray, (GLuint))                                               \
    X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))    \
    X(void, VertexAttrib4f, (GLuint, GLfloat, GLfloat, GLfloat, GLfloat))                     \
    X(void, BindBuffer, (GLenum, GLuint))

// Framebuffer objects: the ARB / GL 3.0 names, or the EXT names where only those exist.
#define TIRVANE_GL_FBO_FUNCS(X)                                                               \
    X(void, GenFramebuffers, (GLsizei, GLuint*))                                              \
    X(void, DeleteFramebuffers, (GLsizei, const GLuint*))                                     \
    X(void, BindFramebuffer, (GLenum, GLuint))                                                \
    X(void, FramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))                    \
    X(void, FramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint))                        \
    X(GLenum, CheckFramebufferStatus, (GLenum))                                               \
    X(void, GenRenderbuffers, (GLsizei, GLuint*))                                             \
    X(void, DeleteRenderbuffers, (GLsizei, const GLuint*))                                    \
    X(void, BindRenderbuffer, (GLenum, GLuint))                                               \
    X(void, RenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei))

// Declares each pointer without defining it; the row X(void, Enable, (GLenum)) becomes extern
// void(APIENTRY* Enable)(GLenum). Exactly one source file may expand the lists into definitions,
// or the linker finds duplicates. The names drop the gl prefix and live in the namespace, so
// glf::Enable does not collide with the glEnable prototype that SDL_opengl.h brings in. The prefix
// is put back as text when the name is looked up. The signature written in a row is the one
// callers compile against, and the loader casts to it unchecked, so it must match the real entry
// point.
#define TIRVANE_GL_DECLARE(ret, name, args) extern ret(APIENTRY* name) args;
// The framebuffer list is expanded separately from the main one because its names are loaded
// differently, with a second try under the EXT suffix; here both give the same kind of
// declaration. An entry point that exists under an EXT name belongs in the second list, and any
// other in the first, where a single failed lookup makes Load return false.
TIRVANE_GL_FUNCS(TIRVANE_GL_DECLARE)
TIRVANE_GL_FBO_FUNCS(TIRVANE_GL_DECLARE)
#undef TIRVANE_GL_DECLARE

// Loads every entry point from the current context; false (with *missing set to the first
// absent name) when one is missing.
bool Load(const char** missing);

}  // namespace glf
