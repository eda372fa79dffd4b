// Golden draw lists of the 2-D overlays: the recording device's log written as text (target
// changes, clears and each draw with its texture and vertices, floats in hex with a readable
// copy), and the comparison with a file under tests/golden. TIRVANE_RECORD_GOLDEN=1 writes
// the file anew instead of comparing.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/null/null_backend.h"

namespace drawdump {

inline std::string Hex(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    char b[16];
    std::snprintf(b, sizeof b, "%08x", u);
    return b;
}

// The log as text; textures by the names given for their ids ("none" for no texture).
inline std::string Dump(const std::map<uint32_t, std::string>& names) {
    std::ostringstream out;
    for (const nullgfx::Record& r : nullgfx::Log()) {
        switch (r.kind) {
            case nullgfx::Record::SetRenderTarget:
                out << "target " << r.targetWidth << "x" << r.targetHeight << "\n";
                break;
            case nullgfx::Record::Clear: {
                char b[64];
                std::snprintf(b, sizeof b, "clear %u %08x %s\n", r.clearFlags, r.clearColor,
                              Hex(r.clearZ).c_str());
                out << b;
                break;
            }
            case nullgfx::Record::Draw: {
                const auto it = names.find(r.texture[0]);
                out << "draw " << (r.indexed ? "indexed " : "fan ") << r.primCount << " "
                    << (r.texture[0] == 0 ? "none" : it == names.end() ? "?" : it->second) << "\n";
                for (const auto& v : nullgfx::RhwVertices(r)) {
                    char b[200];
                    std::snprintf(b, sizeof b, "  %s %s %s %s %s %08x  # %.3f %.3f %.4f %.4f\n",
                                  Hex(v.x).c_str(), Hex(v.y).c_str(), Hex(v.z).c_str(),
                                  Hex(v.u).c_str(), Hex(v.v).c_str(), v.color, v.x, v.y, v.u, v.v);
                    out << b;
                }
                break;
            }
            default:
                break;
        }
    }
    return out.str();
}

// Compares the text with tests/golden/<file> (or records it).
inline void ExpectGolden(const std::string& text, const std::string& file) {
    const std::string path = std::string(TIRVANE_GOLDEN) + "/" + file;
    if (const char* rec = std::getenv("TIRVANE_RECORD_GOLDEN"); rec && std::string(rec) == "1") {
        std::ofstream(path) << text;
        GTEST_SKIP() << "recorded " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no golden at " << path;
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(text, want.str());
}

}  // namespace drawdump
