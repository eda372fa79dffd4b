// GLSL 1.20 programs of the OpenGL device: source generated per combination of the
// fixed-function state the game uses (vertex format, lighting, fog, texture stages, alpha
// test), so that every generated program is straight-line code.
#pragma once
#include <cstdint>
#include <string>

namespace glsh {

constexpr int kStages = 4;      // texture stages evaluated (the game uses 0..2)
constexpr int kTexSets = 4;     // texture-coordinate sets read from a vertex

// Vertex attribute locations.
enum Attr : uint32_t { A_POS = 0, A_NORMAL = 1, A_COLOR = 2, A_UV0 = 3 };  // A_UV0 + set

struct StageOps {
    uint8_t colorOp = 1, colorArg1 = 2, colorArg2 = 1;
    uint8_t alphaOp = 1, alphaArg1 = 2, alphaArg2 = 1;
    uint8_t texCoord = 0;  // texture-coordinate set read by the stage
};

// Everything that selects a program. Plain bytes: compared and hashed as a string.
struct Key {
    uint8_t rhw = 0;         // pre-transformed vertices
    uint8_t hasNormal = 0;
    uint8_t hasColor = 0;
    uint8_t texSets = 0;     // texture-coordinate sets in the vertex
    uint8_t lighting = 0;    // lighting on (never with rhw)
    uint8_t light = 0;       // a light is enabled (with lighting)
    uint8_t specular = 0;    // specular computed and added (with lighting)
    uint8_t fogMode = 0;     // 0 none, 1 exp, 2 exp2, 3 linear (never with rhw)
    uint8_t rangeFog = 0;
    uint8_t alphaFunc = 0;   // 0: no alpha test; else the comparison (CMP_*)
    uint8_t stages = 0;      // stages before the first disabled colour operation
    StageOps stage[kStages];
};

std::string KeyBytes(const Key& k);

// True when stage s of the key reads its texture.
bool StageSamples(const Key& k, int s);

std::string VertexSource(const Key& k);
std::string FragmentSource(const Key& k);

// The presentation program: a textured quad, position in NDC, uv.
const char* BlitVertexSource();
const char* BlitFragmentSource();

}  // namespace glsh
