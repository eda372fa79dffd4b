// Controls of the silent sound backend, for the tests: what plays and how, the listener, and
// the streaming buffers, whose play position follows the fake clock (or moves only when a
// test says so).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "snd.h"

namespace nullsnd {

struct BufferState {
    std::string name;
    bool is3D = false;
    snd::Format format;
    long volume = 0;
    uint32_t frequency = 0;  // the file's own rate until set
    bool playing = false;
    bool looping = false;
    uint32_t playCount = 0;  // Play calls that started it
    uint32_t stopCount = 0;
    float minDistance = 1.0f, maxDistance = 1e9f;
    dx::Vec3 position, velocity;  // committed values, game axes
    std::vector<uint8_t> data;
};

struct ListenerState {
    float distanceFactor = 1.0f, dopplerFactor = 1.0f, rolloffFactor = 1.0f;
    dx::Vec3 position, velocity{0, 0, 0}, front{0, 0, 1}, top{0, 1, 0};
};

struct StreamState {
    std::string name;
    snd::Format format;
    uint32_t size = 0;
    long volume = 0;
    bool playing = false;
    bool looping = false;
    uint32_t play = 0, write = 0;
    std::vector<uint8_t> ring;
};

// Makes CreateDevice fail (a machine without a sound device).
void SetFailCreateDevice(bool fail);
// Clears the failure switches and counters, and makes streams follow the fake clock again.
void Reset();
uint32_t LiveDeviceCount();

// Live effect buffers in the order they were created.
std::vector<const snd::Buffer*> LiveBuffers();
BufferState State(const snd::Buffer* buffer);
// The first live buffer with this name (the file it was loaded from), or null.
const snd::Buffer* FindBuffer(const std::string& name);

ListenerState Listener();         // committed values
uint32_t CommitCount();

std::vector<const snd::StreamBuffer*> LiveStreams();
StreamState State(const snd::StreamBuffer* stream);
uint32_t StreamsCreated();
// true (the default): a playing stream moves with the fake clock at its format's bytes per
// second. false: it moves only by AdvanceStream.
void SetStreamsFollowClock(bool follow);
// Moves a playing stream's play position on by `bytes` (wrapping), signalling the
// notifications it passes.
void AdvanceStream(const snd::StreamBuffer* stream, uint32_t bytes);
// How far ahead of the play position the write position is, in milliseconds of sound.
constexpr uint32_t kWriteLeadMs = 10;

}  // namespace nullsnd
