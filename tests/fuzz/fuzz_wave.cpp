// Fuzz target: the WAV reader. What it accepts lies inside the file and is whole sample frames
// of a format the sound buffers take; the file reader gives exactly those bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_root.h"
#include "wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool entered = (fuzzroot::Enter(), true);
    (void)entered;
    wave::Layout l;
    std::string why;
    const bool ok = wave::ParseHeader(data, size, size, &l, &why);
    if (ok) {
        if (l.dataOffset > size || l.dataSize > size - l.dataOffset) std::abort();
        if (l.format.blockAlign == 0 || l.dataSize % l.format.blockAlign != 0) std::abort();
    }
    fuzzroot::WriteMissionFile("fuzz.wav", data, size);
    wave::Format f;
    std::vector<uint8_t> pcm;
    const bool loaded = wave::LoadAll("DataFile/Mission001/fuzz.wav", &f, &pcm, &why);
    if (loaded != ok) std::abort();
    if (loaded && pcm.size() != l.dataSize) std::abort();
    if (loaded && !pcm.empty() && std::memcmp(pcm.data(), data + l.dataOffset, pcm.size()) != 0) std::abort();
    return 0;
}
