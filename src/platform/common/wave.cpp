// RIFF/WAVE reader: walks the chunks of a file, takes "fmt " and "data", skips the rest, and
// refuses anything that is not plain PCM or does not fit inside the file.
#include "wave.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "files.h"

namespace wave {
namespace {

// Reads two bytes low byte first, whatever the machine's own order: 0x44 0xAC gives 0xAC44, or
// 44100.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    // Each byte is widened before its shift, because a top byte of 0x80 or more shifted by 24
    // would not fit in a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// The inverse of U16: low byte first, with the cast dropping the higher bits.
void Put16(std::vector<uint8_t>* v, uint16_t x) {
    v->push_back(static_cast<uint8_t>(x));
    v->push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>* v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v->push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// Reads `n` bytes at `offset`; false when they are not all there.
using ReadAt = std::function<bool(uint64_t offset, size_t n, uint8_t* dst)>;

// Fills `out` as it goes, but the format, offset and size only on success. `cut` is set here and
// not cleared, so the caller hands in a fresh Layout, as File::Open does. `error` may be null.
bool Walk(const ReadAt& read, uint64_t fileSize, Layout* out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    uint8_t head[12];
    if (fileSize < 12 || !read(0, 12, head)) return fail("too short for a RIFF header");
    if (std::memcmp(head, "RIFF", 4) != 0) return fail("not a RIFF file");
    if (std::memcmp(head + 8, "WAVE", 4) != 0) return fail("RIFF form is not WAVE");
    const uint32_t riffSize = U32(head + 4);
    if (riffSize < 4) return fail("RIFF chunk size too small");
    // The chunks end at the RIFF chunk's end or the file's, whichever comes first.
    const uint64_t end = std::min<uint64_t>(fileSize, 8ull + riffSize);

    bool haveFormat = false, haveData = false;
    Format f;
    uint64_t dataOffset = 0;
    uint64_t dataSize = 0;
    uint64_t pos = 12;
    // Stops once both chunks are known, so whatever follows the data chunk is not looked at. The
    // test also guarantees that an 8-byte chunk header fits before `end`.
    while (pos + 8 <= end && !(haveFormat && haveData)) {
        uint8_t ch[8];
        if (!read(pos, 8, ch)) return fail("chunk header cut off");
        const uint32_t size = U32(ch + 4);
        // Positions are 64-bit, so adding a 32-bit chunk size near its maximum cannot wrap round
        // to an earlier offset.
        const uint64_t body = pos + 8;
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            if (haveFormat) return fail("two fmt chunks");
            if (size < 16) return fail("fmt chunk too small");
            // Only the 16 bytes used here must be present. A longer fmt chunk is accepted and its
            // extra bytes are passed over by the step at the loop's end.
            if (body + 16 > fileSize) return fail("fmt chunk cut off");
            uint8_t b[16];
            if (!read(body, 16, b)) return fail("fmt chunk cut off");
            f.formatTag = U16(b);
            f.channels = U16(b + 2);
            f.samplesPerSec = U32(b + 4);
            f.avgBytesPerSec = U32(b + 8);
            f.blockAlign = U16(b + 12);
            f.bitsPerSample = U16(b + 14);
            if (f.formatTag != 1) return fail("not PCM (format " + std::to_string(f.formatTag) + ")");
            if (f.channels != 1 && f.channels != 2)
                return fail(std::to_string(f.channels) + " channels (mono or stereo only)");
            if (f.bitsPerSample != 8 && f.bitsPerSample != 16)
                return fail(std::to_string(f.bitsPerSample) + " bits a sample (8 or 16 only)");
            // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes a frame. Passing this also means
            // blockAlign is at least 1, which the remainder taken after the loop depends on.
            if (f.blockAlign != f.channels * f.bitsPerSample / 8) return fail("block size does not match the format");
            if (f.samplesPerSec < 100 || f.samplesPerSec > 200000)
                return fail("sample rate " + std::to_string(f.samplesPerSec) + " out of range");
            // The rate check comes first, so this product is at most 200000 * 4 and cannot
            // overflow.
            if (f.avgBytesPerSec != f.samplesPerSec * f.blockAlign)
                return fail("bytes per second do not match the format");
            haveFormat = true;
        } else if (std::memcmp(ch, "data", 4) == 0) {
            if (!haveFormat) return fail("data chunk before the fmt chunk");
            dataOffset = body;
            dataSize = size;
            // Measured against the file's length and not `end`, so a RIFF size that is too small
            // does not shorten the sound. With body 44, size 2000 and a file of 1044 bytes, 1000
            // bytes are kept.
            if (body + size > fileSize) {
                // Cut short: the sound up to the end of the file is still sound.
                dataSize = fileSize > body ? fileSize - body : 0;
                out->cut = true;
            }
            // Keeps the size the header claims, which Open prints beside the size really found.
            out->declaredSize = size;
            haveData = true;
        }
        pos = body + size + (size & 1u);  // odd sizes are padded to even
    }
    if (!haveFormat) return fail("no fmt chunk");
    if (!haveData) return fail("no data chunk");
    // Applies to cut files only; a complete data chunk of zero bytes is accepted as empty sound.
    if (out->cut && dataSize < f.blockAlign) return fail("data chunk cut off before its first sample");
    out->format = f;
    out->dataOffset = dataOffset;
    // Only whole sample frames are sound.
    out->dataSize = static_cast<uint32_t>(dataSize - dataSize % f.blockAlign);
    return true;
}

}  // namespace

// `bytes` may be just the start of a file whose full length is `fileSize`: chunk sizes are judged
// by the full length, while reads must stay within the `size` bytes given.
bool ParseHeader(const uint8_t* bytes, size_t size, uint64_t fileSize, Layout* out,
                 std::string* error) {
    ReadAt read = [&](uint64_t offset, size_t n, uint8_t* dst) {
        // Comparing with what is left, after checking the offset, avoids a sum that could
        // overflow.
        if (offset > size || n > size - offset) return false;
        std::memcpy(dst, bytes + offset, n);
        return true;
    };
    return Walk(read, fileSize, out, error);
}

File::~File() { Close(); }

bool File::Open(const std::string& path, std::string* error) {
    // Closing first means that a failed Open leaves the object closed and not on its former file.
    Close();
    FILE* fp = files::Open(path, "rb");
    if (!fp) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    if (std::fseek(fp, 0, SEEK_END) != 0) {
        std::fclose(fp);
        if (error) *error = "cannot read " + path;
        return false;
    }
    const long size = std::ftell(fp);
    // Every read seeks from the start of the file, so Walk need not care where the last read
    // ended.
    ReadAt read = [fp](uint64_t offset, size_t n, uint8_t* dst) {
        return std::fseek(fp, static_cast<long>(offset), SEEK_SET) == 0 &&
               std::fread(dst, 1, n, fp) == n;
    };
    Layout layout;
    std::string why;
    // A negative size from a failed ftell is caught before the cast would turn it into a huge
    // length.
    if (size < 0 || !Walk(read, static_cast<uint64_t>(size), &layout, &why)) {
        std::fclose(fp);
        if (error) *error = path + ": " + why;
        return false;
    }
    if (layout.cut)
        std::printf("%s: the file is cut short: %u of the %u bytes of sound are there; what is "
                    "there is played\n",
                    path.c_str(), layout.dataSize, layout.declaredSize);
    // The object owns the handle from here on. Both members must be set before ResetFile, which
    // needs them to move from the headers to the first sample.
    fp_ = fp;
    layout_ = layout;
    ResetFile();
    return true;
}

// May be called repeatedly; the destructor and Open both rely on that.
void File::Close() {
    if (fp_) std::fclose(fp_);
    fp_ = nullptr;
    layout_ = Layout{};
    pos_ = 0;
}

// Returns the bytes delivered, fewer than asked near the end or on a read error, and 0 when closed
// or finished. It does not seek, so the file position must agree with `pos_`.
uint32_t File::Read(void* dst, uint32_t bytes) {
    if (!fp_ || pos_ >= layout_.dataSize) return 0;
    const uint32_t n = std::min(bytes, layout_.dataSize - pos_);
    const size_t got = std::fread(dst, 1, n, fp_);
    pos_ += static_cast<uint32_t>(got);
    return static_cast<uint32_t>(got);
}

// Moves the file position and `pos_` together, which makes the next Read start at the first
// sample.
void File::ResetFile() {
    if (!fp_) return;
    std::fseek(fp_, static_cast<long>(layout_.dataOffset), SEEK_SET);
    pos_ = 0;
}

bool LoadAll(const std::string& path, Format* format, std::vector<uint8_t>* data,
             std::string* error) {
    File f;
    if (!f.Open(path, error)) return false;
    // An empty sound passes: size 0 is asked for, 0 comes back, and the result is true with no
    // data. `format` is written only on success.
    data->assign(f.GetSize(), 0);
    if (f.Read(data->data(), f.GetSize()) != f.GetSize()) {
        if (error) *error = path + ": read error";
        data->clear();
        return false;
    }
    *format = f.GetFormat();
    return true;
}

Format PcmFormat(uint32_t samplesPerSec, uint16_t channels, uint16_t bitsPerSample) {
    Format f;
    f.formatTag = 1;
    f.channels = channels;
    f.samplesPerSec = samplesPerSec;
    f.bitsPerSample = bitsPerSample;
    // Derived by the same formulas Walk checks: 44100 Hz, 2 channels and 16 bits give 4 bytes a
    // frame and 176400 bytes a second.
    f.blockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
    f.avgBytesPerSec = samplesPerSec * f.blockAlign;
    return f;
}

std::vector<uint8_t> Encode(const Format& f, const void* pcm, size_t bytes) {
    std::vector<uint8_t> v;
    // 44 is the 12-byte RIFF header, 8 + 16 for fmt and 8 for the data header; the extra byte is
    // for padding.
    v.reserve(44 + bytes + 1);
    const uint32_t dataSize = static_cast<uint32_t>(bytes);
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    // Counts everything after this field, padding included: 5 data bytes give 36 + 5 + 1 = 42, in
    // a file of 50 bytes.
    Put32(&v, 4 + 8 + 16 + 8 + dataSize + (dataSize & 1u));
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(&v, 16);
    Put16(&v, f.formatTag);
    Put16(&v, f.channels);
    Put32(&v, f.samplesPerSec);
    Put32(&v, f.avgBytesPerSec);
    Put16(&v, f.blockAlign);
    Put16(&v, f.bitsPerSample);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    // The chunk's own size leaves out the pad byte; Walk adds it back when it steps over an odd
    // chunk.
    Put32(&v, dataSize);
    const auto* p = static_cast<const uint8_t*>(pcm);
    v.insert(v.end(), p, p + bytes);
    if (dataSize & 1u) v.push_back(0);
    return v;
}

}  // namespace wave
