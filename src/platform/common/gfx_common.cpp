// gfx seam helpers that need no backend: vertex sizes of the formats and vertex counts of
// primitives.
#include "gfx.h"

namespace gfx {

uint32_t FvfStride(uint32_t fvf) {
    switch (fvf) {
        case FVF_VERTEX2: return 24;      // x y z, diffuse, u v
        case FVF_VERTEXRHW: return 28;    // x y z rhw, diffuse, u v
        case FVF_SKYVERTEX: return 36;    // x y z, nx ny nz, diffuse, u v
        case FVF_VERTEX_TEX2: return 44;  // x y z, nx ny nz, diffuse, u0 v0 u1 v1
        case FVF_MESH: return 32;         // x y z, nx ny nz, u v
        default: return 0;
    }
}

uint32_t PrimitiveVertexCount(Primitive p, uint32_t primCount) {
    if (primCount == 0) return 0;
    switch (p) {
        case Primitive::PointList: return primCount;
        case Primitive::LineList: return primCount * 2;
        case Primitive::LineStrip: return primCount + 1;
        case Primitive::TriangleList: return primCount * 3;
        case Primitive::TriangleStrip: return primCount + 2;
        case Primitive::TriangleFan: return primCount + 2;
    }
    return 0;
}

}  // namespace gfx
