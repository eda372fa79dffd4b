// The VERTEX2 draws the headless device recorded, with their vertices decoded: what the
// particle, trail, light and flame passes drew, where, in which colour and with which states.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx.h"
#include "platform/null/null_backend.h"
#include "records/vertex_formats.h"

namespace v2draws {

struct Draw {
    const nullgfx::Record* r = nullptr;
    std::vector<VERTEX2> v;
    uint32_t RS(gfx::RS s) const { return r->states[static_cast<int>(s)]; }
};

// Every recorded draw of the VERTEX2 format, in order.
inline std::vector<Draw> Recorded() {
    std::vector<Draw> out;
    for (const nullgfx::Record& r : nullgfx::Log()) {
        if (r.kind != nullgfx::Record::Draw || r.fvf != gfx::FVF_VERTEX2) continue;
        Draw d;
        d.r = &r;
        d.v.resize(r.vertices.size() / sizeof(VERTEX2));
        if (!d.v.empty()) std::memcpy(d.v.data(), r.vertices.data(), d.v.size() * sizeof(VERTEX2));
        out.push_back(std::move(d));
    }
    return out;
}

inline dx::Vec3 At(const VERTEX2& v) { return dx::Vec3{v.x, v.y, v.z}; }
inline uint32_t TextureId(const gfx::Texture* t) { return t ? t->Id() : 0u; }

// Records the draws of its lifetime (the log starts empty).
struct Recording {
    Recording() {
        nullgfx::ClearLog();
        nullgfx::SetRecording(true);
    }
    ~Recording() {
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
    }
};

}  // namespace v2draws
