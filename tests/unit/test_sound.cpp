// Sound effects on the silent backend: the device and listener, every effect buffer with its
// settings, the cursor round robin, the planes' loops, and what a missing or bad file or a
// missing device does (its message, that holder empty, never a crash).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/objects.h"
#include "records/records.h"
#include "core/sound.h"
#include "platform/null/null_backend.h"
#include "platform/null/snd_null.h"
#include "sound_fixtures.h"

namespace {

using soundfx::Ramp16;
using soundfx::Wav16;

// Fixture with a temporary tree of effect files. They are written before a test can load them, so
// a test may remove or replace one first and then initialise.
struct Sound : ::testing::Test {
    soundfx::TempTree tree;
    MainSystem* p = nullptr;
    nowarea* a = nullptr;
    void SetUp() override {
        ASSERT_TRUE(tree.ok());
        nullsys::ResetAll();
        nullsnd::Reset();
        tree.WriteEffects();
        p = MainSystem_Create();
        a = nowarea_Create();
    }
    void TearDown() override {
        // Also runs after tests that got no device or have already released everything, so it has
        // to cope with empty holders.
        ReleaseDSound(p, a);
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
        nullsnd::Reset();
        EXPECT_EQ(nullsnd::LiveBuffers().size(), 0u) << "every buffer released";
        EXPECT_EQ(nullsnd::LiveDeviceCount(), 0u);
    }
    // Counts the boxes with exactly this text since the last nullsys::ResetAll.
    size_t Boxes(const std::string& text) {
        const auto& b = nullsys::MessageBoxes();
        return static_cast<size_t>(std::count(b.begin(), b.end(), text));
    }
};

// The gain is 10 to the power volume / 2000: -600 gives 0.501. At -10000 the formula would still
// give 0.00001, but the result must be full silence, and the tolerance of 1e-6 is fine enough to
// tell. Values above 0 are held at 1.
TEST(SoundGain, HundredthsOfADecibel) {
    const struct {
        long volume;
        float gain;
    } cases[] = {{0, 1.0f}, {-2000, 0.1f}, {-4000, 0.01f}, {-600, 0.5011872f},
                 {-10000, 0.0f}, {-20000, 0.0f}, {500, 1.0f}};
    for (const auto& c : cases) EXPECT_NEAR(snd::GainOfVolume(c.volume), c.gain, 1e-6f) << c.volume;
}

TEST_F(Sound, DeviceAndListenerAreSetUpAndCommittedOnce) {
    // The result is 0 here and also when no device can be made, so success shows only in pDSound.
    EXPECT_EQ(InitDSound(), 0);
    ASSERT_NE(pDSound, nullptr);
    // One commit for all the listener settings: they are deferred and take effect together.
    EXPECT_EQ(nullsnd::CommitCount(), 1u);
    const nullsnd::ListenerState l = nullsnd::Listener();
    EXPECT_FLOAT_EQ(l.distanceFactor, 1.0f);
    EXPECT_FLOAT_EQ(l.dopplerFactor, 1.2f);
    EXPECT_FLOAT_EQ(l.rolloffFactor, 0.15f);
    EXPECT_EQ(l.velocity, (dx::Vec3{0, 0, 1}));
    EXPECT_EQ(l.front, (dx::Vec3{0, 0, 1}));
    EXPECT_EQ(l.top, (dx::Vec3{0, 1, 0}));
    // A deferred move is heard only once committed.
    Sound_Listener_SetPosition(dx::Vec3{1, 2, 3});
    EXPECT_EQ(nullsnd::Listener().position, (dx::Vec3{0, 0, 0}));
    Sound_Listener_CommitDeferredSettings();
    EXPECT_EQ(nullsnd::Listener().position, (dx::Vec3{1, 2, 3}));
}

TEST_F(Sound, EveryEffectBufferWithItsSettings) {
    // The device must exist before the buffers, which are created on it.
    InitDSound();
    EXPECT_EQ(InitSoundBuffer_SE(p, a), 1);
    EXPECT_EQ(InitSoundBuffer_BombSE(a), 1);
    // Samples the first and last copy of the repeated effects. Volumes are in hundredths of a
    // decibel, and only the melockon entry plays at a rate other than 22050.
    const struct {
        const snd::Buffer* b;
        const char* file;
        long volume;
        uint32_t frequency;
        bool is3D;
    } cases[] = {
        {p->pSE_NoSound, "se/NoSound.wav", 0, 22050, false},
        {p->pSE_Kursor[0], "se/Kursor3.wav", -1000, 22050, false},
        {p->pSE_Kursor[2], "se/Kursor3.wav", -1000, 22050, false},
        {p->pSE_MissionSuccess, "se/MissionSuccess.wav", -1200, 22050, false},
        {p->pSE_MissionFailure, "se/MissionFailure.wav", -1000, 22050, false},
        {p->pSE_LockOn, "se/lockon4.wav", -1500, 22050, false},
        {p->pSE_MeLockOn, "se/melockon.wav", -1800, 70000, false},
        {a->pSE_Bomb[0], "se/bombM3_4.wav", -100, 22050, true},
        {a->pSE_Bomb[4], "se/bombM3_4.wav", -100, 22050, true},
        {a->pSE_Missile[0], "se/mssl3.wav", 0, 22050, true},
        {a->pSE_Missile[4], "se/mssl3.wav", 0, 22050, true},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.b, nullptr) << c.file;
        const nullsnd::BufferState s = nullsnd::State(c.b);
        EXPECT_EQ(s.name, c.file);
        EXPECT_EQ(s.volume, c.volume) << c.file;
        EXPECT_EQ(s.frequency, c.frequency) << c.file;
        EXPECT_EQ(s.is3D, c.is3D) << c.file;
        EXPECT_EQ(s.data, Ramp16(2205)) << c.file << " holds its whole file";
        // Distances belong to the 3-D buffers alone, here the bombs and missiles.
        if (c.is3D) {
            EXPECT_FLOAT_EQ(s.minDistance, 20.0f);
            EXPECT_FLOAT_EQ(s.maxDistance, 10000.0f);
        }
    }
    for (int i = 0; i < 5; ++i) {
        // The stored 3-D pointer must be the one of the buffer at the same index, or moving one
        // explosion would shift the sound of another.
        EXPECT_EQ(a->pSE3D_Bomb[i], a->pSE_Bomb[i]->Get3D());
        EXPECT_EQ(a->pSE3D_Missile[i], a->pSE_Missile[i]->Get3D());
    }
    // Eight in SE, of which three are cursor copies, plus five bombs and five missiles.
    EXPECT_EQ(nullsnd::LiveBuffers().size(), 18u);
    // The shutdown release of FreeDx takes the bombs and the cursors.
    SoundBuffer_Release_FreeDx(p, a);
    // Five bombs and three cursors go, so 18 becomes 10. The holders must be emptied too, because
    // ReleaseDSound still runs over them in TearDown.
    EXPECT_EQ(nullsnd::LiveBuffers().size(), 10u);
    EXPECT_EQ(a->pSE_Bomb[0], nullptr);
    EXPECT_EQ(a->pSE3D_Bomb[0], nullptr);
    EXPECT_EQ(p->pSE_Kursor[1], nullptr);
}

TEST_F(Sound, CursorMovesPlayTheThreeCopiesInTurn) {
    InitDSound();
    InitSoundBuffer_SE(p, a);
    // Four moves use copies 0, 1, 2 and 0 again. Copy 0 has then played twice, and copy 1 is next.
    for (int i = 0; i < 4; ++i) SoundPlay_Kursor(p);
    EXPECT_EQ(nullsnd::State(p->pSE_Kursor[0]).playCount, 2u);
    EXPECT_EQ(nullsnd::State(p->pSE_Kursor[1]).playCount, 1u);
    EXPECT_EQ(nullsnd::State(p->pSE_Kursor[2]).playCount, 1u);
    EXPECT_FALSE(nullsnd::State(p->pSE_Kursor[0]).looping);
    EXPECT_EQ(p->KursorNext, 1);
}

TEST_F(Sound, AMissingCursorFileShowsThreeMessagesAndTheMenusRunSilent) {
    tree.Remove("se/Kursor3.wav");
    InitDSound();
    EXPECT_EQ(InitSoundBuffer_SE(p, a), 1);
    // Each of the three copies opens the file for itself, so one missing file gives three
    // messages. The call still returns 1.
    EXPECT_EQ(Boxes("Waveファイルのオープンに失敗"), 3u);
    for (auto* b : p->pSE_Kursor) EXPECT_EQ(b, nullptr);
    EXPECT_NE(p->pSE_LockOn, nullptr) << "the other sounds still load";
    SoundPlay_Kursor(p);
    SoundPlay_Kursor(p);
    // The turn moves on even though the holders are empty, so playing needs no check by the
    // caller.
    EXPECT_EQ(p->KursorNext, 2);
}

// A bad file gives its message and an empty holder; the sounds after it still load.
TEST_F(Sound, BadFilesLeaveTheirHolderEmpty) {
    std::vector<uint8_t> badRiff = Wav16(22050, 1, Ramp16(100));
    // Damages the first four bytes, the mark by which a WAV file is recognised.
    std::memcpy(badRiff.data(), "RIFX", 4);
    std::vector<uint8_t> truncated = Wav16(22050, 1, Ramp16(100));
    // A plain WAV header takes 44 bytes, so one byte of data is left, half of a 16-bit sample.
    truncated.resize(45);  // cut before its first sample
    const std::vector<uint8_t> eightChannels = [] {
        std::vector<uint8_t> v = Wav16(22050, 1, Ramp16(100));
        // Byte 22 is the low byte of the channel count in a plain WAV header.
        v[22] = 8;
        return v;
    }();
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {{"bad RIFF chunk", badRiff}, {"truncated data", truncated}, {"wrong format", eightChannels}};
    for (const auto& c : cases) {
        // Clears the message boxes of the previous case, so the count of 1 below belongs to this
        // file alone.
        nullsys::ResetAll();
        tree.Write("se/lockon4.wav", c.bytes);
        InitDSound();
        InitSoundBuffer_SE(p, a);
        EXPECT_EQ(p->pSE_LockOn, nullptr) << c.what;
        EXPECT_EQ(Boxes("Waveファイルのオープンに失敗"), 1u) << c.what;
        EXPECT_NE(p->pSE_MeLockOn, nullptr) << c.what;
        // Empties all holders before the next case; otherwise its checks could see the buffers of
        // this one.
        ReleaseDSound(p, a);
    }
}

TEST_F(Sound, AStereoExplosionCannotBeA3DSound) {
    // Two channels: a 3-D buffer takes mono sound only, as its place in space decides the balance.
    tree.Write("se/mssl3.wav", Wav16(22050, 2, Ramp16(100, 2)));
    InitDSound();
    EXPECT_EQ(InitSoundBuffer_BombSE(a), 0);
    // One failure gives two messages, one per level of the creation. Neither is repeated for the
    // other four copies because loading stops at the first failure.
    EXPECT_EQ(Boxes("バッファの作成に失敗"), 1u);
    EXPECT_EQ(Boxes("セカンダリ・バッファの作成に失敗"), 1u);
    EXPECT_NE(a->pSE_Bomb[4], nullptr) << "the bombs came first";
    for (auto* b : a->pSE_Missile) EXPECT_EQ(b, nullptr) << "none after the first failure";
}

TEST_F(Sound, WithoutADeviceOnlyTheDevicesMessageIsShown) {
    nullsnd::SetFailCreateDevice(true);
    EXPECT_EQ(InitDSound(), 0);
    EXPECT_EQ(pDSound, nullptr);
    InitSoundBuffer_SE(p, a);
    EXPECT_EQ(InitSoundBuffer_BombSE(a), 0);
    // Still one message after both loaders ran: without a device they give up quietly instead of
    // reporting each file.
    ASSERT_EQ(nullsys::MessageBoxes().size(), 1u);
    EXPECT_EQ(nullsys::MessageBoxes()[0], "IDirectSound8インターフェイスの取得に失敗");
    // Everything that plays, stops or moves sound runs on, silently.
    SoundPlay_Kursor(p);
    SoundPlay_NoSoundLoop(p);
    Sound_Listener_SetPosition(dx::Vec3{1, 1, 1});
    Sound_Listener_CommitDeferredSettings();
    CPlane plane;
    // The plane's loops report failure with 0, and the release that follows must accept a plane
    // that never had any.
    EXPECT_EQ(InitSoundBuffer_CPlane(&plane), 0);
    Release_SoundBuffer_CPlane(&plane);
}

// The loops start 5 units behind the plane along its front: 100 - 5 * 0.6 = 97 and 200 - 5 * 0.8 =
// 196. The height is always -10000, whatever the plane's own 50.
TEST_F(Sound, APlanesLoopsStartBehindItBelowTheGround) {
    InitDSound();
    CPlane plane;
    plane.WorldMatrix = dx::MatrixIdentity();
    plane.WorldMatrix.m[2][0] = 0.6f;  // front
    plane.WorldMatrix.m[2][2] = 0.8f;
    plane.WorldMatrix.m[3][0] = 100.0f;  // position
    plane.WorldMatrix.m[3][1] = 50.0f;
    plane.WorldMatrix.m[3][2] = 200.0f;
    ASSERT_EQ(InitSoundBuffer_CPlane(&plane), 1);
    const struct {
        const snd::Buffer* b;
        const snd::Buffer3D* b3;
        long volume;
    } loops[] = {{plane.pSE_Engine, plane.pSE3D_Engine, -1000}, {plane.pSE_Air, plane.pSE3D_Air, -2000}};
    for (const auto& l : loops) {
        ASSERT_NE(l.b, nullptr);
        EXPECT_NE(l.b3, nullptr);
        const nullsnd::BufferState s = nullsnd::State(l.b);
        // Both loops run from the moment they are created; no separate play call is needed.
        EXPECT_TRUE(s.playing && s.looping);
        EXPECT_EQ(s.volume, l.volume);
        EXPECT_FLOAT_EQ(s.minDistance, 20.0f);
        EXPECT_FLOAT_EQ(s.maxDistance, 30000.0f);
        EXPECT_EQ(s.velocity, (dx::Vec3{0, 0, 1}));
        EXPECT_FLOAT_EQ(s.position.x, 97.0f);
        EXPECT_FLOAT_EQ(s.position.y, -10000.0f);
        EXPECT_FLOAT_EQ(s.position.z, 196.0f);
    }
    Release_SoundBuffer_CPlane(&plane);
    EXPECT_EQ(plane.pSE_Engine, nullptr);
    EXPECT_EQ(plane.pSE3D_Air, nullptr);
    // This test loads no other effects, so the two loops were the only buffers.
    EXPECT_EQ(nullsnd::LiveBuffers().size(), 0u);
}

TEST_F(Sound, DeferredMovesOfA3DSoundWaitForTheCommit) {
    InitDSound();
    InitSoundBuffer_BombSE(a);
    a->pSE3D_Bomb[0]->SetPosition(dx::Vec3{5, 6, 7}, snd::Apply::Deferred);
    EXPECT_EQ(nullsnd::State(a->pSE_Bomb[0]).position, (dx::Vec3{0, 0, 0}));
    // The listener's commit also applies the waiting moves of the sources, so one call per frame
    // can cover both. An immediate move needs none.
    Sound_Listener_CommitDeferredSettings();
    EXPECT_EQ(nullsnd::State(a->pSE_Bomb[0]).position, (dx::Vec3{5, 6, 7}));
    a->pSE3D_Bomb[1]->SetPosition(dx::Vec3{1, 2, 3}, snd::Apply::Immediate);
    EXPECT_EQ(nullsnd::State(a->pSE_Bomb[1]).position, (dx::Vec3{1, 2, 3}));
}

// Tries values one step outside -10000..0 and 100..200000. They are refused with false, not
// clamped, so the buffer keeps the settings it was loaded with.
TEST_F(Sound, VolumeAndFrequencyOutsideTheirRangeKeepTheOldValue) {
    InitDSound();
    InitSoundBuffer_SE(p, a);
    EXPECT_FALSE(p->pSE_LockOn->SetVolume(-10001));
    EXPECT_FALSE(p->pSE_LockOn->SetVolume(1));
    EXPECT_FALSE(p->pSE_LockOn->SetFrequency(99));
    EXPECT_FALSE(p->pSE_LockOn->SetFrequency(200001));
    EXPECT_EQ(nullsnd::State(p->pSE_LockOn).volume, -1500);
    EXPECT_EQ(nullsnd::State(p->pSE_LockOn).frequency, 22050u);
}

}  // namespace
