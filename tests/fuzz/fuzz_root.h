// A scratch data root for the fuzz targets: a temporary directory holding DataFile/Mission001,
// made the working directory once and removed when the process ends.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzroot {

inline const std::string& Enter() {
    // Never destroyed: the exit handler below still needs it.
    static const std::string& dir = *new std::string([] {
        char tmpl[] = "/tmp/tirvane-fuzz-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        const std::string d = tmpl;
        if (mkdir((d + "/DataFile").c_str(), 0755) != 0 ||
            mkdir((d + "/DataFile/Mission001").c_str(), 0755) != 0 || chdir(d.c_str()) != 0)
            std::abort();
        std::atexit([] {
            const std::string cmd = "rm -rf '" + Enter() + "'";
            if (std::system(cmd.c_str()) != 0) {}
        });
        return d;
    }());
    return dir;
}

// Writes the bytes as DataFile/Mission001/<name>.
inline void WriteMissionFile(const char* name, const uint8_t* data, size_t size) {
    const std::string path = std::string("DataFile/Mission001/") + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace fuzzroot
