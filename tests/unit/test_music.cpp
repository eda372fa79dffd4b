// Streamed music on the silent backend: the refill regions and the looping read, the refill
// thread woken by the stream's notifications, track changes that stop and join the previous
// thread, and a missing track.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/music.h"
#include "records/records.h"
#include "core/sound.h"
#include "platform/null/null_backend.h"
#include "platform/null/snd_null.h"
#include "sound_fixtures.h"
#include "sys.h"

namespace {

using soundfx::Ramp16;
using soundfx::Wav16;

// 1000 samples a second, mono, 16-bit: 2000 bytes a second, a 4000-byte stream, and a write
// position 20 bytes (10 ms) ahead of the play position.
constexpr uint32_t kRate = 1000;
constexpr uint32_t kBlock = 4000;
constexpr uint32_t kLead = 20;

struct Music : ::testing::Test {
    soundfx::TempTree tree;
    MainSystem* p = nullptr;
    nowarea* a = nullptr;
    ST_SoundBGM* m = nullptr;
    void SetUp() override {
        ASSERT_TRUE(tree.ok());
        nullsys::ResetAll();
        nullsnd::Reset();
        nullsnd::SetStreamsFollowClock(false);
        tree.Write("se/MenuBGM001.wav", Wav16(kRate, 1, Ramp16(3000)));
        tree.Write("se/stage01.wav", Wav16(kRate, 1, Ramp16(5000)));
        InitDSound();
        p = MainSystem_Create();
        a = nowarea_Create();
        m = &p->SoundBGMST;
        m->pDirectSound = pDSound;
    }
    void TearDown() override {
        Sound_BGM_StopAndRelease(m);
        EXPECT_EQ(nullsnd::LiveStreams().size(), 0u);
        ReleaseDSound(p, a);
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
        nullsnd::Reset();
    }
    // The stream alone, without its thread, for the refill arithmetic.
    void OpenStreamOnly(const std::vector<uint8_t>& pcm) {
        tree.Write("se/stage01.wav", Wav16(kRate, 1, pcm));
        ASSERT_TRUE(m->waveFile.Open("se/stage01.wav", nullptr));
        m->dwBlockSize = 2 * m->waveFile.GetFormat().avgBytesPerSec;
        ASSERT_EQ(m->dwBlockSize, kBlock);
        m->pDSData = pDSound->CreateStreamBuffer(m->waveFile.GetFormat(), m->dwBlockSize, "test");
        ASSERT_NE(m->pDSData, nullptr);
        m->BeforePosition = 0;
    }
    std::vector<uint8_t> Ring() { return nullsnd::State(m->pDSData).ring; }
    // Waits (real time) until the stream's ring differs from `before`.
    bool RingChanges(const snd::StreamBuffer* s, const std::vector<uint8_t>& before) {
        for (int i = 0; i < 2000; ++i) {
            if (nullsnd::State(s).ring != before) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

// Each refill fills from where the last one ended up to the write position, wrapping round
// the stream, and the file is read as an endless loop: short files, a file that ends exactly
// where a refill ends, and a long one.
TEST_F(Music, RefillsFollowTheWritePositionAndTheFileLoops) {
    struct Step {
        uint32_t advance;  // play position moved on before the refill
        uint32_t from, length;
    };
    // The play position after each step: 0, 2000, 4000 (wrapped), a whole turn, 1000, 2000.
    const Step steps[] = {
        {0, 0, kBlock},                        // not playing: the whole stream from offset 0
        {2000, 0, 2000 + kLead},               // W > From
        {2000, 2000 + kLead, kBlock - 2000},   // W < From: two parts round the wrap
        {kBlock, kLead, kBlock},               // W == From: the whole stream
        {1000, kLead, 1000},
        {1000, 1000 + kLead, 1000},
    };
    // File sizes: longer than the stream; shorter (the rewind continues inside one refill);
    // 3010 bytes, where the first two refills end exactly at the file's end, so the next read
    // finds nothing and must rewind; and half the stream.
    for (uint32_t fileBytes : {10000u, 3000u, 3010u, 2000u}) {
        SCOPED_TRACE(fileBytes);
        const std::vector<uint8_t> pcm = Ramp16(fileBytes / 2);
        OpenStreamOnly(pcm);
        uint64_t written = 0;
        for (const Step& st : steps) {
            if (st.advance) {
                m->pDSData->Play(true);
                nullsnd::AdvanceStream(m->pDSData, st.advance);
            }
            EXPECT_EQ(m->BeforePosition, st.from);
            const std::vector<uint8_t> before = Ring();
            Sound_BGM_Block_Copy(m, 0);
            const std::vector<uint8_t> after = Ring();
            EXPECT_EQ(m->BeforePosition, (st.from + st.length) % kBlock);
            for (uint32_t i = 0; i < kBlock; ++i) {
                const uint32_t rel = (i + kBlock - st.from) % kBlock;
                if (rel < st.length) {
                    ASSERT_EQ(after[i], pcm[(written + rel) % fileBytes]) << "offset " << i;
                } else {
                    ASSERT_EQ(after[i], before[i]) << "offset " << i << " outside the refill";
                }
            }
            written += st.length;
        }
        Sound_BGM_StopAndRelease(m);
    }
}

TEST_F(Music, TheThreadRefillsWhenPlaybackPassesTheStartOrTheMiddle) {
    ASSERT_EQ(Sound_BGM_CreateSoundData_BGM(m, SoundBGM_Menu), 1);
    ASSERT_NE(m->pDSData, nullptr);
    const snd::StreamBuffer* s = m->pDSData;
    // The thread fills the whole stream and starts it looping.
    for (int i = 0; i < 2000 && !nullsnd::State(s).playing; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    nullsnd::StreamState st = nullsnd::State(s);
    ASSERT_TRUE(st.playing && st.looping);
    const std::vector<uint8_t> pcm = Ramp16(3000);
    for (uint32_t i = 0; i < kBlock; ++i) ASSERT_EQ(st.ring[i], pcm[i % 6000]);
    EXPECT_EQ(st.volume, -1200);

    // Passing the middle wakes it: the first half is refilled with what follows.
    nullsnd::AdvanceStream(s, kBlock / 2);
    ASSERT_TRUE(RingChanges(s, st.ring));
    std::vector<uint8_t> ring = nullsnd::State(s).ring;
    EXPECT_EQ(ring[0], pcm[kBlock]);

    // Another wake-up less than 800 ms later is dropped...
    ring = nullsnd::State(s).ring;
    nullsnd::AdvanceStream(s, kBlock / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(nullsnd::State(s).ring, ring);
    // ...and the next one, a second later, covers the longer region.
    sys::Sleep(1000);
    nullsnd::AdvanceStream(s, kBlock / 2);
    ASSERT_TRUE(RingChanges(s, ring));
}

TEST_F(Music, StartingTracksBackToBackLeavesOneStreamAndNoThreadBehind) {
    nullsnd::SetStreamsFollowClock(true);
    for (int i = 0; i < 12; ++i) {
        Sound_BGM_SetVolume(m, -10000);
        Sound_BGM_Play(m);
        Sound_BGM_StopAndRelease(m);
        EXPECT_EQ(m->pDSData, nullptr);
        EXPECT_FALSE(m->hThreadHandle.joinable());
        ASSERT_EQ(Sound_BGM_CreateSoundData_BGM(m, i % 2 ? SoundBGM_Battle : SoundBGM_Menu), 1);
        EXPECT_EQ(nullsnd::LiveStreams().size(), 1u);
        sys::Sleep(700);  // the stream plays on the fake clock while the next change comes
    }
    // A creation over a stream that is still playing ends that stream first.
    ASSERT_EQ(Sound_BGM_CreateSoundData_BGM(m, SoundBGM_Menu), 1);
    EXPECT_EQ(nullsnd::LiveStreams().size(), 1u);
    EXPECT_EQ(nullsnd::StreamsCreated(), 13u);
}

TEST_F(Music, TheKindChoosesTheFile) {
    const struct {
        int kind;
        const char* file;
    } cases[] = {{100, "se/MenuBGM001.wav"}, {1000, "se/stage01.wav"}, {7, "se/stage01.wav"}, {-1, "se/stage01.wav"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(Sound_BGM_FileName(c.kind), c.file);
        ASSERT_EQ(Sound_BGM_CreateSoundData_BGM(m, c.kind), 1);
        EXPECT_EQ(nullsnd::State(m->pDSData).name, c.file);
        Sound_BGM_StopAndRelease(m);
    }
}

TEST_F(Music, AMissingTrackShowsItsMessageAndTheGameGoesOnWithoutMusic) {
    tree.Remove("se/stage01.wav");
    EXPECT_EQ(Sound_BGM_CreateSoundData_BGM(m, SoundBGM_Battle), 0);
    ASSERT_EQ(nullsys::MessageBoxes().size(), 1u);
    EXPECT_EQ(nullsys::MessageBoxes()[0], "WAVEファイルを開くのに失敗");
    EXPECT_EQ(m->pDSData, nullptr);
    Sound_BGM_SetVolume(m, -1200);
    Sound_BGM_Play(m);
    Sound_BGM_StopAndRelease(m);
    EXPECT_EQ(nullsnd::LiveStreams().size(), 0u);
}

TEST_F(Music, WithoutASoundDeviceThereIsNoStreamAndNoMessage) {
    m->pDirectSound = nullptr;
    EXPECT_EQ(Sound_BGM_CreateSoundData_BGM(m, SoundBGM_Menu), 0);
    EXPECT_TRUE(nullsys::MessageBoxes().empty());
    EXPECT_FALSE(m->hThreadHandle.joinable());
}

}  // namespace
