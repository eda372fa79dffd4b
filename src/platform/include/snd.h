// snd seam: the sound device, effect buffers (plain and 3-D), the one 3-D listener, and the
// streaming buffer the music thread refills.
//
// In the game's terms:
//   - volumes are attenuations in hundredths of a decibel, 0 full to -10000 silent;
//   - frequencies are playback rates in Hz (100..200000), so a sound can be pitched;
//   - positions, velocities and orientations are in the game's left-handed world axes
//     (the backend converts them);
//   - 3-D settings are applied at once or deferred; deferred ones (of the listener and of
//     every 3-D buffer) take effect together at the listener's CommitDeferredSettings;
//   - the streaming buffer is a ring of sound data that plays looping; the game writes into it
//     through Lock/Unlock behind the play position, reads its play and write positions, and a
//     thread waits on its notifications: playback reached the ring's start, its middle, or
//     playback stopped.
#pragma once
#include <cstdint>
#include <string>

#include "dx.h"
#include "wave.h"

namespace snd {

using Format = wave::Format;

constexpr long VOLUME_MAX = 0;
constexpr long VOLUME_MIN = -10000;
constexpr uint32_t FREQUENCY_MIN = 100;
constexpr uint32_t FREQUENCY_MAX = 200000;

enum class Apply { Immediate, Deferred };

// Gain (0..1) of an attenuation in hundredths of a decibel; -10000 and below are silence.
float GainOfVolume(long hundredthsDb);

// The 3-D control of a 3-D buffer; owned by its buffer and valid while the buffer lives.
class Buffer3D {
 public:
    virtual void SetMinDistance(float distance, Apply apply) = 0;
    virtual void SetMaxDistance(float distance, Apply apply) = 0;
    virtual void SetPosition(const dx::Vec3& position, Apply apply) = 0;
    virtual void SetVelocity(const dx::Vec3& velocity, Apply apply) = 0;

 protected:
    ~Buffer3D() = default;
};

// An effect buffer holding one whole sound. Deleting it stops and releases it.
class Buffer {
 public:
    virtual ~Buffer() = default;
    virtual uint32_t Size() const = 0;  // bytes of sound it holds
    // Copies sound data into the buffer at a byte offset; false when it does not fit.
    virtual bool Write(uint32_t offset, const void* data, uint32_t bytes) = 0;
    // False (and the old value stays) outside VOLUME_MIN..VOLUME_MAX.
    virtual bool SetVolume(long hundredthsDb) = 0;
    // False (and the old rate stays) outside FREQUENCY_MIN..FREQUENCY_MAX.
    virtual bool SetFrequency(uint32_t hz) = 0;
    // Plays from the current position, once or looping. Playing a playing buffer only
    // changes its looping.
    virtual bool Play(bool looping) = 0;
    // Stops and rewinds to the start.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    // The 3-D control of a 3-D buffer, null for a plain one.
    virtual Buffer3D* Get3D() = 0;
};

// The listener of the 3-D sound.
class Listener {
 public:
    virtual void SetDistanceFactor(float metresPerUnit, Apply apply) = 0;
    virtual void SetDopplerFactor(float factor, Apply apply) = 0;
    virtual void SetRolloffFactor(float factor, Apply apply) = 0;
    virtual void SetPosition(const dx::Vec3& position, Apply apply) = 0;
    virtual void SetVelocity(const dx::Vec3& velocity, Apply apply) = 0;
    virtual void SetOrientation(const dx::Vec3& front, const dx::Vec3& top, Apply apply) = 0;
    // Applies every deferred setting of the listener and of the 3-D buffers.
    virtual void CommitDeferredSettings() = 0;

 protected:
    ~Listener() = default;
};

// The looping ring buffer of streamed music. Every method may be called from any thread.
class StreamBuffer {
 public:
    enum Notification : int {
        kReachedStart = 0,   // playback passed the ring's offset 0
        kReachedMiddle = 1,  // playback passed the ring's middle
        kStopped = 2,        // playback stopped
        kWoken = 3,          // Wake() was called (a message to the waiting thread)
    };

    virtual ~StreamBuffer() = default;  // stops it; nobody may be waiting on it any more
    virtual uint32_t Size() const = 0;
    virtual bool SetVolume(long hundredthsDb) = 0;
    virtual bool Play(bool looping) = 0;  // from the current position
    virtual void Stop() = 0;              // keeps the position; signals kStopped
    // Play position (the byte being heard) and write position (the first byte that may be
    // written: everything from the play position up to it is already on its way out).
    virtual bool GetCurrentPosition(uint32_t* play, uint32_t* write) = 0;
    // Gives the region of `bytes` from `offset`, wrapping at the end of the ring, as one or
    // two parts (*part2 null and *bytes2 0 when it does not wrap). Written data counts once
    // Unlock is called with the same parts.
    virtual bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                      void** part2, uint32_t* bytes2) = 0;
    virtual void Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) = 0;
    // Blocks until a notification is signalled (each is auto-reset; the lowest-numbered of
    // those signalled is returned) or Wake() is called.
    virtual int WaitNotification() = 0;
    virtual void Wake() = 0;
};

// The sound device of the run.
class Device {
 public:
    virtual ~Device() = default;  // every buffer must have been deleted first
    virtual Listener* GetListener() = 0;
    // A buffer of `bytes` bytes of sound in `format`; 3-D buffers must be mono. Null on
    // failure. `name` is for diagnostics.
    virtual Buffer* CreateBuffer(const Format& format, uint32_t bytes, bool control3D,
                                 const char* name) = 0;
    virtual StreamBuffer* CreateStreamBuffer(const Format& format, uint32_t bytes,
                                             const char* name) = 0;
};

// Opens the default sound output; null when there is none (*error says why).
Device* CreateDevice(std::string* error);

}  // namespace snd
