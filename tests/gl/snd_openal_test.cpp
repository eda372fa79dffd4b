// The OpenAL sound backend on OpenAL Soft's null output: buffers, the deferred 3-D settings,
// and the streaming ring, whose notifications must come as playback passes the ring's
// start and middle, and on stop.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <thread>
#include <vector>

#include "snd.h"

namespace {

// Gives each test its own sound device, opened before the body and deleted after it; a machine
// where none opens skips the test instead of failing it. One test drives plain and 3-D buffers
// through creation, writing, settings and playback, the other follows a looping stream through its
// notifications. Buffers belong to the test that creates them and are deleted in its body, while
// the device still exists.
struct OpenAl : ::testing::Test {
    snd::Device* dev = nullptr;
    void SetUp() override {
        // OpenAL Soft's null output plays in real time without a sound card.
        setenv("ALSOFT_DRIVERS", "null", 0);
        // The driver variable has to be set before this point, because OpenAL Soft reads it as it
        // starts up. The 0 passed to setenv keeps a value already in the environment.
        std::string why;
        dev = snd::CreateDevice(&why);
        if (!dev) GTEST_SKIP() << "no OpenAL output: " << why;
    }
    void TearDown() override { delete dev; }
};

TEST_F(OpenAl, BuffersPlayStopAndRefuseWhatTheyCannotBe) {
    const snd::Format mono = wave::PcmFormat(22050, 1, 16), stereo = wave::PcmFormat(22050, 2, 16);
    EXPECT_EQ(dev->CreateBuffer(stereo, 4410, true, "stereo 3-D"), nullptr) << "a 3-D sound must be mono";
    EXPECT_EQ(dev->CreateBuffer(mono, 0, false, "empty"), nullptr);
    snd::Buffer* plain = dev->CreateBuffer(stereo, 22050 * 4, false, "plain");
    snd::Buffer* b3 = dev->CreateBuffer(mono, 22050 * 2, true, "3-D");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(b3, nullptr);
    EXPECT_EQ(plain->Get3D(), nullptr);
    ASSERT_NE(b3->Get3D(), nullptr);
    // Exactly the 44100 bytes of the 3-D buffer, so a write at offset 0 just fits and the same
    // write at offset 1 would end at 44101.
    std::vector<uint8_t> data(22050 * 2, 0x10);
    EXPECT_TRUE(b3->Write(0, data.data(), static_cast<uint32_t>(data.size())));
    EXPECT_FALSE(b3->Write(1, data.data(), static_cast<uint32_t>(data.size()))) << "does not fit";
    EXPECT_TRUE(b3->Write(2, data.data(), 400)) << "part of the sound, in whole samples";
    EXPECT_EQ(b3->Size(), 22050u * 2);
    EXPECT_TRUE(b3->SetVolume(-1000));
    EXPECT_FALSE(b3->SetVolume(-10001));
    EXPECT_TRUE(b3->SetFrequency(70000));
    EXPECT_FALSE(b3->SetFrequency(50));
    b3->Get3D()->SetMinDistance(20, snd::Apply::Immediate);
    b3->Get3D()->SetPosition(dx::Vec3{1, 2, 3}, snd::Apply::Deferred);
    dev->GetListener()->SetRolloffFactor(0.15f, snd::Apply::Deferred);
    dev->GetListener()->SetOrientation(dx::Vec3{0, 0, 1}, dx::Vec3{0, 1, 0}, snd::Apply::Deferred);
    dev->GetListener()->CommitDeferredSettings();
    EXPECT_TRUE(b3->Play(true));
    EXPECT_TRUE(b3->IsPlaying());
    b3->Stop();
    EXPECT_FALSE(b3->IsPlaying());
    delete plain;
    delete b3;
}

// Waits for the next notification, or gives kWoken after `seconds`.
int NextNotification(snd::StreamBuffer* s, double seconds) {
    // The wait itself takes no timeout, so a second thread checks every 5 ms and calls Wake once
    // the time is up. Setting done before the join lets that thread end early.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!done) s->Wake();
    });
    const int n = s->WaitNotification();
    done = true;
    watchdog.join();
    return n;
}

TEST_F(OpenAl, TheStreamNotifiesAtItsMiddleItsStartAndOnStop) {
    // Half a second of 8000 Hz mono: the middle comes after a quarter of a second.
    const snd::Format f = wave::PcmFormat(8000, 1, 16);
    snd::StreamBuffer* s = dev->CreateStreamBuffer(f, 8000, "stream");
    ASSERT_NE(s, nullptr);
    // Both start at 1 so that the zeros below must have been written by the call.
    uint32_t play = 1, write = 1;
    ASSERT_TRUE(s->GetCurrentPosition(&play, &write));
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u) << "nothing is on its way out before it plays";
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // From 6000, 2000 bytes reach the end of the 8000-byte ring and the other 2000 continue at its
    // start.
    ASSERT_TRUE(s->Lock(6000, 4000, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 2000u);
    EXPECT_EQ(n2, 2000u) << "the region wraps";
    s->Unlock(p1, n1, p2, n2);
    EXPECT_FALSE(s->Lock(8000, 10, &p1, &n1, &p2, &n2));

    ASSERT_TRUE(s->Play(true));
    // Playback begins at 0 without a start notification; that one comes only after the middle,
    // when the loop wraps.
    EXPECT_EQ(NextNotification(s, 3.0), snd::StreamBuffer::kReachedMiddle);
    EXPECT_EQ(NextNotification(s, 3.0), snd::StreamBuffer::kReachedStart);
    ASSERT_TRUE(s->GetCurrentPosition(&play, &write));
    EXPECT_NE(play, write) << "the write position runs ahead of what is heard";
    s->Stop();
    EXPECT_EQ(NextNotification(s, 3.0), snd::StreamBuffer::kStopped);
    delete s;
}

}  // namespace
