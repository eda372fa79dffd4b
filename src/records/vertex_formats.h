// Vertex formats of the game and the vertex/index buffer holders built at start-up.
// Colours are A8R8G8B8 words; every 2-D quad is upper-left, upper-right, lower-left,
// lower-right, drawn from buffers with the indices 4q, 4q+1, 4q+2, 4q+1, 4q+3, 4q+2.
#pragma once
#include <cstdint>

#include "gfx.h"

// World-space billboards, particles, smoke trails.
struct VERTEX2 {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(VERTEX2) == 24);

// Pre-transformed 2-D quads: pixels of the 640×480 screen, y down.
struct VERTEXRHW {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(VERTEXRHW) == 28);

// Terrain tiles: two texture sets.
struct VERTEX_TEX2 {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u0, v0, u1, v1;
};
static_assert(sizeof(VERTEX_TEX2) == 44);

// The sky dome (drawn unlit; the normal is not written).
struct SkyVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(SkyVertex) == 36);

// A vertex buffer with its index buffer, built once at start-up (whole run). The lock
// pointers stay in the holder: users write through them.
struct twodimpic {
    gfx::VertexBuffer* pVB;
    void* pVertices;
    int Reserved;
    gfx::IndexBuffer* pIB;
    uint16_t* pIndices;
};
using twodimpicRHW = twodimpic;
