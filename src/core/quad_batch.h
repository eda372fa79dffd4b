// Squares gathered for one draw: a pass that draws many small squares with one texture and one
// set of states collects their corners here and draws them all at once, each square as the same
// two triangles (corners 0 1 2, then 0 2 3) that a two-triangle fan of its corners makes, in the
// order they were added, so the pixels are those of one draw per square.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx.h"

template <typename Vertex>
class QuadBatch {
public:
    // The four corners of one square, in fan order.
    void Add(const Vertex (&corners)[4]) { vertices_.insert(vertices_.end(), corners, corners + 4); }

    // Draws what was gathered (the device's current vertex format, texture and states) and
    // empties the batch; a draw takes at most 16,384 squares (16-bit indices).
    void Draw(gfx::Device* d) {
        constexpr size_t kMaxQuads = 65536 / 4;
        const size_t quads = vertices_.size() / 4;
        if (indices_.size() < std::min(quads, kMaxQuads) * 6) Index(std::min(quads, kMaxQuads));
        for (size_t first = 0; first < quads; first += kMaxQuads) {
            const size_t n = std::min(quads - first, kMaxQuads);
            d->DrawIndexedPrimitiveUP(gfx::Primitive::TriangleList, 0, static_cast<uint32_t>(n * 4),
                                      static_cast<uint32_t>(n * 2), indices_.data(), vertices_.data() + first * 4,
                                      sizeof(Vertex));
        }
        vertices_.clear();
    }

private:
    void Index(size_t quads) {
        indices_.clear();
        for (size_t q = 0; q < quads; ++q) {
            const auto b = static_cast<uint16_t>(q * 4);
            const uint16_t tri[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                     b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
            indices_.insert(indices_.end(), tri, tri + 6);
        }
    }

    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
};
