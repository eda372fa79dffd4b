// The WAV reader the sound effects and the streamed music load their files with: RIFF/WAVE
// files of PCM sound, 8 or 16 bits, mono or stereo. Chunks other than "fmt " and "data" are
// skipped, odd chunk sizes are padded. A malformed file is refused with a reason; reads never
// go past the sound data. A file cut short inside its sound data keeps the part that is there
// (File::Open says so on the console).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace wave {

struct Format {
    uint16_t formatTag = 1;  // 1: PCM (the only kind accepted)
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

// Where the sound data of a checked file lies.
struct Layout {
    Format format;
    uint64_t dataOffset = 0;  // from the start of the file
    uint32_t dataSize = 0;    // bytes, a whole number of sample frames
    // What the data chunk's header declares. More than dataSize plus a part frame when the
    // file was cut short: the sound that is there is played.
    uint32_t declaredSize = 0;
    bool cut = false;
};

// Checks the bytes of a whole file (or at least its header and its size) and finds its
// format and sound data. `fileSize` is the size of the whole file. False with *error set.
bool ParseHeader(const uint8_t* bytes, size_t size, uint64_t fileSize, Layout* out,
                 std::string* error);

// A file opened for reading, read sequentially as the streaming music does.
class File {
 public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens a file below the data root (files::Open). False with *error set.
    bool Open(const std::string& path, std::string* error);
    void Close();
    bool IsOpen() const { return fp_ != nullptr; }

    const Format& GetFormat() const { return layout_.format; }
    uint32_t GetSize() const { return layout_.dataSize; }
    // Reads up to `bytes` of sound data from the current position; the count read, 0 at
    // the end of the data (or on a read error).
    uint32_t Read(void* dst, uint32_t bytes);
    // Back to the start of the sound data.
    void ResetFile();

 private:
    FILE* fp_ = nullptr;
    Layout layout_;
    uint32_t pos_ = 0;  // bytes of sound data read so far
};

// A whole sound read into memory (effect buffers hold their whole file).
bool LoadAll(const std::string& path, Format* format, std::vector<uint8_t>* data,
             std::string* error);

// A RIFF/WAVE file of PCM sound (the asset generator and tests write them).
std::vector<uint8_t> Encode(const Format& format, const void* pcm, size_t bytes);
// The format of PCM sound with the given rate, channels and bits.
Format PcmFormat(uint32_t samplesPerSec, uint16_t channels, uint16_t bitsPerSample);

}  // namespace wave
