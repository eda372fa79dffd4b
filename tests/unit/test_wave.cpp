// The WAV reader: chunks found and skipped, odd sizes padded, and every malformed file
// refused with a reason, without reading past the sound data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "sound_fixtures.h"
#include "wave.h"

namespace {

using soundfx::Ramp16;
using soundfx::Wav16;

void Put32(std::vector<uint8_t>* v, size_t at, uint32_t x) {
    for (size_t i = 0; i < 4; ++i) v->at(at + i) = static_cast<uint8_t>(x >> (8 * i));
}
void Put16(std::vector<uint8_t>* v, size_t at, uint16_t x) {
    v->at(at) = static_cast<uint8_t>(x);
    v->at(at + 1) = static_cast<uint8_t>(x >> 8);
}

// A file with a LIST chunk of odd size (padded) between fmt and data, and a trailing chunk.
std::vector<uint8_t> WithExtraChunks(const std::vector<uint8_t>& pcm) {
    const std::vector<uint8_t> v = Wav16(8000, 1, pcm);
    std::vector<uint8_t> out, data;
    for (size_t i = 0; i < v.size(); ++i) (i < 36 ? out : data).push_back(v[i]);
    const char list[] = {'L', 'I', 'S', 'T', 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0};
    out.insert(out.end(), list, list + sizeof list);
    out.insert(out.end(), data.begin(), data.end());
    const char tail[] = {'c', 'u', 'e', ' ', 4, 0, 0, 0, 9, 9, 9, 9};
    out.insert(out.end(), tail, tail + sizeof tail);
    Put32(&out, 4, static_cast<uint32_t>(out.size() - 8));
    return out;
}

TEST(WaveReader, FindsFormatAndDataPastOtherChunks) {
    const std::vector<uint8_t> pcm = Ramp16(100);
    const std::vector<uint8_t> file = WithExtraChunks(pcm);
    wave::Layout l;
    std::string why;
    ASSERT_TRUE(wave::ParseHeader(file.data(), file.size(), file.size(), &l, &why)) << why;
    EXPECT_EQ(l.format.channels, 1);
    EXPECT_EQ(l.format.samplesPerSec, 8000u);
    EXPECT_EQ(l.format.avgBytesPerSec, 16000u);
    EXPECT_EQ(l.dataSize, pcm.size());
    EXPECT_EQ(std::memcmp(file.data() + l.dataOffset, pcm.data(), pcm.size()), 0);
}

TEST(WaveReader, ReadsStopAtTheEndOfTheSoundAndRewind) {
    soundfx::TempTree tree;
    ASSERT_TRUE(tree.ok());
    const std::vector<uint8_t> pcm = Ramp16(100);
    tree.Write("se/a.wav", WithExtraChunks(pcm));
    wave::File f;
    std::string why;
    ASSERT_TRUE(f.Open("se/a.wav", &why)) << why;
    std::vector<uint8_t> got(500, 0xEE);
    EXPECT_EQ(f.Read(got.data(), 500), 200u) << "only the data chunk, not the chunk after it";
    EXPECT_EQ(std::memcmp(got.data(), pcm.data(), 200), 0);
    EXPECT_EQ(got[200], 0xEE);
    EXPECT_EQ(f.Read(got.data(), 10), 0u);
    f.ResetFile();
    EXPECT_EQ(f.Read(got.data(), 4), 4u);
    EXPECT_EQ(got[2], 1);  // the second sample again
}

TEST(WaveReader, OddDataOfEightBitSoundIsPadded) {
    const uint8_t pcm[3] = {1, 2, 3};
    std::vector<uint8_t> file = wave::Encode(wave::PcmFormat(11025, 1, 8), pcm, 3);
    EXPECT_EQ(file.size(), 44u + 4u) << "three bytes and a pad byte";
    wave::Layout l;
    std::string why;
    ASSERT_TRUE(wave::ParseHeader(file.data(), file.size(), file.size(), &l, &why)) << why;
    EXPECT_EQ(l.dataSize, 3u);
}

// Malformed files: each is refused with a reason that names the fault.
TEST(WaveReader, MalformedFilesAreRefused) {
    const std::vector<uint8_t> good = Wav16(22050, 1, Ramp16(50));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    auto with = [&](const char* what, const char* reason, auto change) {
        std::vector<uint8_t> v = good;
        change(&v);
        cases.push_back({what, v, reason});
    };
    with("not RIFF", "not a RIFF", [](auto* v) { std::memcpy(v->data(), "RIFX", 4); });
    with("not WAVE", "not WAVE", [](auto* v) { std::memcpy(v->data() + 8, "AVI ", 4); });
    with("RIFF size 0", "RIFF chunk size", [](auto* v) { Put32(v, 4, 0); });
    with("cut before the first sample", "before its first sample", [](auto* v) { v->resize(45); });
    with("float samples", "not PCM", [](auto* v) { Put16(v, 20, 3); });
    with("24-bit samples", "bits", [](auto* v) { Put16(v, 34, 24); Put16(v, 32, 3); Put32(v, 28, 66150); });
    with("three channels", "channels", [](auto* v) { Put16(v, 22, 3); });
    with("block size wrong", "block size", [](auto* v) { Put16(v, 32, 4); });
    with("rate zero", "sample rate", [](auto* v) { Put32(v, 24, 0); Put32(v, 28, 0); });
    with("bytes per second wrong", "bytes per second", [](auto* v) { Put32(v, 28, 12345); });
    with("fmt too small", "fmt chunk too small", [](auto* v) { Put32(v, 16, 8); });
    with("no data chunk", "no data", [](auto* v) { std::memcpy(v->data() + 36, "junk", 4); });
    with("header only", "too short", [](auto* v) { v->resize(10); });
    cases.push_back({"empty file", {}, "too short"});

    soundfx::TempTree tree;
    ASSERT_TRUE(tree.ok());
    for (const Case& c : cases) {
        wave::Layout l;
        std::string why;
        EXPECT_FALSE(wave::ParseHeader(c.bytes.data(), c.bytes.size(), c.bytes.size(), &l, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        // The same through the file reader, which never opens such a file.
        tree.Write("se/bad.wav", c.bytes);
        wave::File f;
        EXPECT_FALSE(f.Open("se/bad.wav", &why)) << c.what;
        EXPECT_FALSE(f.IsOpen());
        uint8_t buf[8];
        EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    }
}

// A file cut short inside its sound keeps the whole sample frames that are there, and says
// it was cut; the data chunk's header may claim anything beyond the file.
TEST(WaveReader, ACutFileIsPlayedAsFarAsItGoes) {
    const std::vector<uint8_t> good = Wav16(22050, 2, Ramp16(100));  // 50 stereo frames, 200 bytes
    struct Case {
        const char* what;
        size_t keep;           // bytes of the file kept
        uint32_t claimedData;  // the data chunk's size field (0: as written)
        uint32_t sound;        // bytes of sound read
    };
    const Case cases[] = {
        {"cut at a frame boundary", 44 + 120, 0, 120},
        {"cut inside a frame", 44 + 123, 0, 120},
        {"size field beyond the file", good.size(), 0x7FFFFFF0u, 200},
        {"one frame left", 44 + 4, 0, 4},
    };
    soundfx::TempTree tree;
    ASSERT_TRUE(tree.ok());
    for (const Case& c : cases) {
        std::vector<uint8_t> v = good;
        v.resize(c.keep);
        if (c.claimedData) Put32(&v, 40, c.claimedData);
        wave::Layout l;
        std::string why;
        ASSERT_TRUE(wave::ParseHeader(v.data(), v.size(), v.size(), &l, &why)) << c.what << ": " << why;
        EXPECT_TRUE(l.cut) << c.what;
        EXPECT_EQ(l.dataSize, c.sound) << c.what;

        tree.Write("se/cut.wav", v);
        wave::Format f;
        std::vector<uint8_t> data;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(wave::LoadAll("se/cut.wav", &f, &data, &why)) << c.what << ": " << why;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(data.size(), c.sound) << c.what;
        EXPECT_TRUE(std::equal(data.begin(), data.end(), good.begin() + 44)) << c.what;
        EXPECT_NE(out.find("se/cut.wav: the file is cut short: " + std::to_string(c.sound) + " of the"),
                  std::string::npos)
            << c.what << ": " << out;
    }
    // A whole file says nothing.
    tree.Write("se/whole.wav", good);
    wave::Format f;
    std::vector<uint8_t> data;
    std::string why;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(wave::LoadAll("se/whole.wav", &f, &data, &why));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Found by the fuzz target: a data chunk of size 0 (after another RIFF size) is a file with no
// sound. It is read as such, without touching a sound byte; the music and the effect buffers
// then play nothing.
TEST(WaveReader, AnEmptyDataChunkIsAFileWithNoSound) {
    wave::Format f;
    std::vector<uint8_t> data{1, 2, 3};
    std::string why;
    ASSERT_TRUE(wave::LoadAll(TIRVANE_FIXTURES "/fuzz/wave_empty_data.wav", &f, &data, &why)) << why;
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(f.channels, 1u);
    EXPECT_EQ(f.bitsPerSample, 8u);
    wave::File file;
    ASSERT_TRUE(file.Open(TIRVANE_FIXTURES "/fuzz/wave_empty_data.wav", &why)) << why;
    uint8_t buf[8];
    EXPECT_EQ(file.Read(buf, sizeof buf), 0u);
}

TEST(WaveReader, AMissingFileIsRefused) {
    soundfx::TempTree tree;
    wave::Format f;
    std::vector<uint8_t> data;
    std::string why;
    EXPECT_FALSE(wave::LoadAll("se/none.wav", &f, &data, &why));
    EXPECT_NE(why.find("se/none.wav"), std::string::npos) << why;
}

}  // namespace
