// Fuzz target: the text .x mesh parser, from memory. A mesh it accepts must be whole: every
// index inside the vertices, every attribute inside the subsets, every coordinate finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dx_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<dx::XMaterial> materials;
    dx::Mesh* m = dx::LoadMeshFromXMemory(data, size, "fuzz.x", &materials);
    if (!m) return 0;
    const auto& v = m->Vertices();
    for (uint32_t i : m->Indices())
        if (i >= v.size()) std::abort();
    for (uint32_t s : m->Attributes())
        if (s >= m->NumSubsets()) std::abort();
    for (const dx::MeshVertex& x : v)
        if (!std::isfinite(x.x) || !std::isfinite(x.y) || !std::isfinite(x.z)) std::abort();
    if (materials.size() != m->NumSubsets()) std::abort();
    m->Release();
    return 0;
}
