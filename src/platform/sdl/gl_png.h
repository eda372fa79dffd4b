// PNG output of the OpenGL device's frame capture (stb_image_write, kept in its own file).
#pragma once
#include <cstdint>
#include <string>

namespace glpng {

// Writes width×height RGBA pixels (top row first) as a PNG; false on failure.
bool Write(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgba);

}  // namespace glpng
