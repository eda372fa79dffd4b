#include "gl_png.h"

// stb's implementation is compiled here alone, static to this file, so that no other copy in
// the program can clash with it and its warnings stay out of the rest of the backend.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace glpng {

bool Write(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgba) {
    if (!rgba || width == 0 || height == 0) return false;
    return stbi_write_png(path.c_str(), int(width), int(height), 4, rgba, int(width * 4)) != 0;
}

}  // namespace glpng
