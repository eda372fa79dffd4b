// Small sound fixtures: WAV files made in memory, written into a temporary data tree.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files.h"
#include "wave.h"

namespace soundfx {

// PCM bytes whose every 16-bit sample is its own index (so a test can tell where data came
// from): `frames` frames of `channels` channels.
inline std::vector<uint8_t> Ramp16(size_t frames, int channels = 1) {
    std::vector<uint8_t> v;
    for (size_t i = 0; i < frames * channels; ++i) {
        v.push_back(static_cast<uint8_t>(i));
        v.push_back(static_cast<uint8_t>(i >> 8));
    }
    return v;
}

inline std::vector<uint8_t> Wav16(uint32_t rate, uint16_t channels, const std::vector<uint8_t>& pcm) {
    return wave::Encode(wave::PcmFormat(rate, channels, 16), pcm.data(), pcm.size());
}

// A temporary directory that is the working directory (the data root) while it lives.
class TempTree {
public:
    TempTree() {
        char tmpl[] = "/tmp/tirvane_snd_XXXXXX";
        if (mkdtemp(tmpl)) dir_ = tmpl;
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) old_ = cwd;
        files::MakeDirs(dir_ + "/se");
        if (chdir(dir_.c_str()) != 0) dir_.clear();
    }
    ~TempTree() {
        if (!old_.empty() && chdir(old_.c_str()) != 0) return;
        if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    bool ok() const { return !dir_.empty(); }
    void Write(const std::string& rel, const std::vector<uint8_t>& bytes) const {
        FILE* f = std::fopen((dir_ + "/" + rel).c_str(), "wb");
        if (!f) return;
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void Remove(const std::string& rel) const { std::remove((dir_ + "/" + rel).c_str()); }
    // Every effect sound of se/ as a short tone of the right kind (3-D ones mono).
    void WriteEffects() const {
        const char* names[] = {"NoSound", "Kursor3", "MissionSuccess", "MissionFailure", "lockon4",
                               "melockon", "bombM3_4", "mssl3", "se_engine001", "se_air001"};
        for (const char* n : names) Write(std::string("se/") + n + ".wav", Wav16(22050, 1, Ramp16(2205)));
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_, old_;
};

}  // namespace soundfx
