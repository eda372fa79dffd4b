// Sound on OpenAL Soft.
//
// Effect buffers are one AL buffer and one AL source each; plain buffers play relative to the
// listener without attenuation, 3-D buffers are positioned in the world. The game's axes are
// left-handed, OpenAL's right-handed: z is negated in every position, velocity and
// orientation. Distances fall off as the game's sound expects: gain = (min/d)^rolloff between
// the minimum and the maximum distance (the clamped exponent model), with the listener's
// roll-off factor on every 3-D source. Deferred settings are kept here and applied together
// at the listener's commit.
//
// The streaming buffer is a ring in memory. A feeder thread copies it, just ahead of what is
// heard, into a short queue of AL buffers, and reports the play position passing the ring's
// start and middle as notifications, so the music thread refills the ring behind the play
// position as it would a looping hardware buffer.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "snd.h"

namespace {

ALfloat Gain(long v) { return snd::GainOfVolume(v); }

// The game's front vector (0, 0, 1) comes out as (0, 0, -1), the way an OpenAL listener faces by
// default. Three floats are written, so AlListener::Apply can pass p + 3 to fill the second half
// of an orientation.
void ToAl(const dx::Vec3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Expects a format that has passed ValidFormat: a channel count other than 1 is taken as stereo
// and a sample size other than 8 bits as 16.
ALenum AlFormat(const snd::Format& f) {
    if (f.channels == 1) return f.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return f.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// OpenAL Soft's in-place update of part of a buffer, or null where the library lacks it.
PFNALBUFFERSUBDATASOFTPROC BufferSubData() {
    // Looked up on the first call and kept from then on. alIsExtensionPresent asks the current
    // context, so the first call has to come after CreateDevice has made one current.
    static const PFNALBUFFERSUBDATASOFTPROC f =
        alIsExtensionPresent("AL_SOFT_buffer_sub_data")
            ? reinterpret_cast<PFNALBUFFERSUBDATASOFTPROC>(alGetProcAddress("alBufferSubDataSOFT"))
            : nullptr;
    return f;
}

// blockAlign must agree with the other two fields, because byte offsets are checked and rounded
// against it: 16-bit stereo needs 2 * 16 / 8 = 4. avgBytesPerSec is not examined here.
bool ValidFormat(const snd::Format& f) {
    return (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec >= snd::FREQUENCY_MIN &&
           f.samplesPerSec <= snd::FREQUENCY_MAX;
}

class AlDevice;

// A set of 3-D settings in which a flag marks each value that was really given. Apply leaves a
// property alone when its flag is false, so the zero defaults never reach the source by
// themselves.
struct Pending3D {
    bool minD = false, maxD = false, pos = false, vel = false;
    float minDistance = 0, maxDistance = 0;
    dx::Vec3 position, velocity;
};

// The object is its own Buffer3D: Get3D hands out the same pointer, so both interfaces share one
// lifetime. Playback calls go straight to the AL source, while the 3-D setters pass through Set,
// which takes the device's lock and either applies the value or stores it in pending_ for Commit.
class AlBuffer final : public snd::Buffer, public snd::Buffer3D {
 public:
    AlBuffer(AlDevice* dev, const snd::Format& f, uint32_t bytes, bool is3D, float rolloff)
        : dev_(dev), format_(f), size_(bytes), is3D_(is3D) {
        alGenBuffers(1, &buf_);
        alGenSources(1, &src_);
        // The AL buffer holds the sound; a copy is kept here only where a later write of part
        // of it could not go into the AL buffer in place.
        std::vector<uint8_t> silence(bytes, f.bitsPerSample == 8 ? 0x80 : 0);
        // Uploading the silence gives the AL buffer its full size and format at once, which a
        // later in-place write of a part depends on.
        Upload(silence.data());
        // From here on an empty data_ means that parts can be written in place; Write chooses its
        // path by that test. The upload must come before the move, which empties the silence
        // vector.
        if (!BufferSubData()) data_ = std::move(silence);
        if (is3D) {
            alSourcei(src_, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcef(src_, AL_ROLLOFF_FACTOR, rolloff);
            // A minimum distance of 1 and a huge maximum stand until the game sets its own, so the
            // falloff is in effect not cut off at the far end.
            alSourcef(src_, AL_REFERENCE_DISTANCE, 1.0f);
            alSourcef(src_, AL_MAX_DISTANCE, 1e9f);
        } else {
            // A source relative to the listener and placed at its origin stays put however the
            // listener moves, and a roll-off of 0 switches attenuation off.
            alSourcei(src_, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(src_, AL_POSITION, 0, 0, 0);
            alSourcef(src_, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }
    ~AlBuffer() override;
    // Reading the AL error also clears it, so this gives a meaningful answer once, straight after
    // construction. CreateBuffer empties the error state beforehand so that an older failure is
    // not blamed on this buffer.
    bool ok() const { return alGetError() == AL_NO_ERROR && buf_ && src_; }

    uint32_t Size() const override { return size_; }
    // A write of part of the sound must be of whole sample frames where no copy is kept.
    bool Write(uint32_t offset, const void* data, uint32_t bytes) override {
        // Comparing with size_ - offset instead of adding offset and bytes avoids 32-bit
        // wrap-around; the first test guarantees that the subtraction cannot go below zero.
        if (offset > size_ || bytes > size_ - offset) return false;
        // Drops errors left by earlier calls, so that the result at the end speaks for this write
        // alone.
        alGetError();
        const bool whole = offset == 0 && bytes == size_;
        // For 16-bit stereo (blockAlign 4) an offset of 6 is refused here. With a copy in data_
        // the same write is accepted, because the whole sound is uploaded again.
        if (data_.empty() && !whole &&
            (offset % format_.blockAlign != 0 || bytes % format_.blockAlign != 0))
            return false;
        // Writing ends playback and does not resume it; the caller has to call Play again. Upload
        // relies on this, since a source that is playing will not let its buffer be exchanged.
        alSourceStop(src_);
        if (!data_.empty()) {
            std::memcpy(data_.data() + offset, data, bytes);
            Upload(data_.data());
        } else if (whole) {
            Upload(data);
        } else if (bytes > 0) {
            BufferSubData()(buf_, AlFormat(format_), data, static_cast<ALsizei>(offset), static_cast<ALsizei>(bytes));
        }
        return alGetError() == AL_NO_ERROR;
    }
    bool SetVolume(long v) override {
        if (v < snd::VOLUME_MIN || v > snd::VOLUME_MAX) return false;
        alSourcef(src_, AL_GAIN, Gain(v));
        return true;
    }
    bool SetFrequency(uint32_t hz) override {
        if (hz < snd::FREQUENCY_MIN || hz > snd::FREQUENCY_MAX) return false;
        // The rate is expressed as a pitch relative to the recorded rate: 44100 Hz on a 22050 Hz
        // sound gives 2.0, one octave up at twice the speed.
        alSourcef(src_, AL_PITCH, static_cast<float>(hz) / static_cast<float>(format_.samplesPerSec));
        return true;
    }
    bool Play(bool looping) override {
        alSourcei(src_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        // alSourcePlay on a playing source would start it from the beginning, so a repeated Play
        // changes the looping flag and lets the sound run on.
        if (!IsPlaying()) alSourcePlay(src_);
        return alGetError() == AL_NO_ERROR;
    }
    void Stop() override { alSourceStop(src_); }
    bool IsPlaying() const override {
        ALint state = AL_STOPPED;
        alGetSourcei(src_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    snd::Buffer3D* Get3D() override { return is3D_ ? this : nullptr; }

    void SetMinDistance(float d, snd::Apply a) override;
    void SetMaxDistance(float d, snd::Apply a) override;
    void SetPosition(const dx::Vec3& v, snd::Apply a) override;
    void SetVelocity(const dx::Vec3& v, snd::Apply a) override;

    // Called with the device's lock held.
    void Commit() {
        // Goes to Apply directly and not through Set, which would lock the device's mutex a second
        // time and deadlock. Clearing pending_ afterwards keeps old values from being applied
        // again at the next commit.
        Apply(pending_);
        pending_ = Pending3D{};
    }
    void SetRolloff(float r) {
        // Plain buffers keep the factor of 0 from their constructor; a listener-wide change would
        // otherwise be sent to them too.
        if (is3D_) alSourcef(src_, AL_ROLLOFF_FACTOR, r);
    }

 private:
    void Upload(const void* sound) {
        // OpenAL refuses alBufferData on a buffer that is attached to a source, so it is detached
        // for the upload and attached again. The source must already be stopped.
        alSourcei(src_, AL_BUFFER, 0);
        alBufferData(buf_, AlFormat(format_), sound, static_cast<ALsizei>(size_),
                     static_cast<ALsizei>(format_.samplesPerSec));
        alSourcei(src_, AL_BUFFER, static_cast<ALint>(buf_));
    }
    template <class F>
    void Set(snd::Apply a, F f);
    void Apply(const Pending3D& p) {
        ALfloat v[3];
        // The falloff divides by distances, so both limits are held at 0.001 or more; a minimum of
        // 0 from the game becomes 0.001.
        if (p.minD) alSourcef(src_, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 1e-3f));
        if (p.maxD) alSourcef(src_, AL_MAX_DISTANCE, std::max(p.maxDistance, 1e-3f));
        if (p.pos) {
            ToAl(p.position, v);
            alSourcefv(src_, AL_POSITION, v);
        }
        if (p.vel) {
            ToAl(p.velocity, v);
            alSourcefv(src_, AL_VELOCITY, v);
        }
    }

    AlDevice* dev_;
    snd::Format format_;
    uint32_t size_;
    std::vector<uint8_t> data_;  // the sound, only where the AL buffer cannot take part of it
    bool is3D_;
    ALuint buf_ = 0, src_ = 0;
    Pending3D pending_;
};

// The listener's counterpart of Pending3D: a value counts when its flag is set. The defaults for
// front and top describe a listener looking along +z with +y up in the game's axes.
struct ListenerValues {
    float distanceFactor = 1.0f, dopplerFactor = 1.0f, rolloffFactor = 1.0f;
    dx::Vec3 position, velocity, front{0, 0, 1}, top{0, 1, 0};
    bool distance = false, doppler = false, rolloff = false, pos = false, vel = false, orient = false;
};

class AlListener final : public snd::Listener {
 public:
    explicit AlListener(AlDevice* dev) : dev_(dev) {}
    void SetDistanceFactor(float f, snd::Apply a) override {
        Set(a, [=](ListenerValues& v) { v.distance = true; v.distanceFactor = f; });
    }
    void SetDopplerFactor(float f, snd::Apply a) override {
        Set(a, [=](ListenerValues& v) { v.doppler = true; v.dopplerFactor = f; });
    }
    void SetRolloffFactor(float f, snd::Apply a) override {
        Set(a, [=](ListenerValues& v) { v.rolloff = true; v.rolloffFactor = f; });
    }
    void SetPosition(const dx::Vec3& p, snd::Apply a) override {
        Set(a, [=](ListenerValues& v) { v.pos = true; v.position = p; });
    }
    void SetVelocity(const dx::Vec3& p, snd::Apply a) override {
        Set(a, [=](ListenerValues& v) { v.vel = true; v.velocity = p; });
    }
    void SetOrientation(const dx::Vec3& front, const dx::Vec3& top, snd::Apply a) override {
        Set(a, [=](ListenerValues& v) {
            v.orient = true;
            v.front = front;
            v.top = top;
        });
    }
    void CommitDeferredSettings() override;
    // The factor last applied, not one still deferred. CreateBuffer reads it so that a 3-D buffer
    // made later starts with the same roll-off as the existing ones.
    float rolloff() const { return rolloff_; }

    void Apply(const ListenerValues& v);  // device lock held

 private:
    template <class F>
    void Set(snd::Apply a, F f);

    AlDevice* dev_;
    ListenerValues pending_;
    float rolloff_ = 1.0f;
};

class AlStream;

class AlDevice final : public snd::Device {
 public:
    AlDevice(ALCdevice* d, ALCcontext* c) : dev_(d), ctx_(c), listener_(this) {
        // The distance model belongs to the current context, so CreateDevice makes the context
        // current before it constructs this object.
        alDistanceModel(AL_EXPONENT_DISTANCE_CLAMPED);
    }
    ~AlDevice() override {
        // A context must not be current when it is destroyed, and the device can be closed once
        // its contexts are gone. Buffers and streams have to be deleted before this point: their
        // destructors still make AL calls, and AlBuffer's also locks this object's mutex.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx_);
        alcCloseDevice(dev_);
    }
    snd::Listener* GetListener() override { return &listener_; }
    snd::Buffer* CreateBuffer(const snd::Format& f, uint32_t bytes, bool control3D,
                              const char* name) override {
        // 3-D buffers must be mono because OpenAL positions single-channel sounds and plays stereo
        // ones without placing them.
        if (bytes == 0 || !ValidFormat(f) || (control3D && f.channels != 1)) return nullptr;
        alGetError();
        float rolloff;
        {
            std::lock_guard<std::mutex> l(mu);
            rolloff = listener_.rolloff();
        }
        auto* b = new AlBuffer(this, f, bytes, control3D, rolloff);
        if (!b->ok()) {
            std::fprintf(stderr, "sound: cannot make a buffer for %s\n", name ? name : "?");
            delete b;
            return nullptr;
        }
        std::lock_guard<std::mutex> l(mu);
        buffers.push_back(b);
        return b;
    }
    snd::StreamBuffer* CreateStreamBuffer(const snd::Format& f, uint32_t bytes,
                                          const char* name) override;

    std::mutex mu;  // guards the buffer list and every pending setting
    std::vector<AlBuffer*> buffers;

 private:
    ALCdevice* dev_;
    ALCcontext* ctx_;
    AlListener listener_;
};

AlBuffer::~AlBuffer() {
    {
        std::lock_guard<std::mutex> l(dev_->mu);
        dev_->buffers.erase(std::find(dev_->buffers.begin(), dev_->buffers.end(), this));
    }
    // The source lets go of the buffer before either is deleted, since alDeleteBuffers fails for a
    // buffer still in use by a source.
    alSourceStop(src_);
    alSourcei(src_, AL_BUFFER, 0);
    alDeleteSources(1, &src_);
    alDeleteBuffers(1, &buf_);
}

// Shared path of the four 3-D setters; f fills in one value and raises its flag. Deferred calls
// gather in pending_, where a later value for the same property replaces an earlier one. An
// immediate call works on a fresh Pending3D and leaves pending_ alone, so a value deferred before
// it still takes effect at the next commit.
template <class F>
void AlBuffer::Set(snd::Apply a, F f) {
    std::lock_guard<std::mutex> l(dev_->mu);
    if (a == snd::Apply::Deferred) {
        f(pending_);
    } else {
        Pending3D now;
        f(now);
        Apply(now);
    }
}
void AlBuffer::SetMinDistance(float d, snd::Apply a) {
    Set(a, [&](Pending3D& p) { p.minD = true; p.minDistance = d; });
}
void AlBuffer::SetMaxDistance(float d, snd::Apply a) {
    Set(a, [&](Pending3D& p) { p.maxD = true; p.maxDistance = d; });
}
void AlBuffer::SetPosition(const dx::Vec3& v, snd::Apply a) {
    Set(a, [&](Pending3D& p) { p.pos = true; p.position = v; });
}
void AlBuffer::SetVelocity(const dx::Vec3& v, snd::Apply a) {
    Set(a, [&](Pending3D& p) { p.vel = true; p.velocity = v; });
}

// Works as AlBuffer::Set does, on the listener's values. The lock also covers Apply, which walks
// the device's buffer list when the roll-off changes.
template <class F>
void AlListener::Set(snd::Apply a, F f) {
    std::lock_guard<std::mutex> l(dev_->mu);
    if (a == snd::Apply::Deferred) {
        f(pending_);
    } else {
        ListenerValues now;
        f(now);
        Apply(now);
    }
}

void AlListener::Apply(const ListenerValues& v) {
    ALfloat p[6];
    // The factor is the length of one game unit in metres, so the speed of sound is turned into
    // units per second: a factor of 0.5 gives 686.6. Zero or negative factors are skipped, as they
    // would give a division by zero or a negative speed.
    if (v.distance && v.distanceFactor > 0) alSpeedOfSound(343.3f / v.distanceFactor);
    if (v.doppler) alDopplerFactor(v.dopplerFactor);
    if (v.rolloff) {
        rolloff_ = v.rolloffFactor;
        // OpenAL keeps the roll-off per source and has none for the listener, so a change is
        // carried to the existing buffers one by one.
        for (AlBuffer* b : dev_->buffers) b->SetRolloff(rolloff_);
    }
    if (v.pos) {
        ToAl(v.position, p);
        alListenerfv(AL_POSITION, p);
    }
    if (v.vel) {
        ToAl(v.velocity, p);
        alListenerfv(AL_VELOCITY, p);
    }
    if (v.orient) {
        // AL_ORIENTATION takes six floats, the front vector followed by the top vector.
        ToAl(v.front, p);
        ToAl(v.top, p + 3);
        alListenerfv(AL_ORIENTATION, p);
    }
}

void AlListener::CommitDeferredSettings() {
    // One lock spans the listener and the buffers, so no setter can slip in between and have its
    // value split from the rest of the commit.
    std::lock_guard<std::mutex> l(dev_->mu);
    Apply(pending_);
    pending_ = ListenerValues{};
    for (AlBuffer* b : dev_->buffers) b->Commit();
}

// --- streaming ---

class AlStream final : public snd::StreamBuffer {
 public:
    // The ring starts as silence, so whatever is played before the first Unlock is inaudible. The
    // feeder thread is started last because Feed uses the source, the free list and the chunk size
    // prepared above it.
    AlStream(const snd::Format& f, uint32_t bytes) : format_(f), ring_(bytes, f.bitsPerSample == 8 ? 0x80 : 0) {
        align_ = std::max<uint32_t>(1, f.blockAlign);
        // Chunks of about 40 ms; four of them queued keep about 160 ms ahead of what is heard.
        chunk_ = std::max<uint32_t>(align_, f.avgBytesPerSec / 25 / align_ * align_);
        // A chunk is at most half the ring, so that a short ring is not swallowed by one buffer.
        chunk_ = std::min(chunk_, bytes / 2 / align_ * align_);
        alGenSources(1, &src_);
        alGenBuffers(kQueue, bufs_);
        alSourcei(src_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(src_, AL_POSITION, 0, 0, 0);
        alSourcef(src_, AL_ROLLOFF_FACTOR, 0.0f);
        for (ALuint b : bufs_) free_.push_back(b);
        feeder_ = std::thread([this] { Feed(); });
    }
    ~AlStream() override {
        {
            // quit_ changes under the lock so that the feeder cannot miss it between testing its
            // condition and going to sleep. The join comes before the source is deleted, because
            // Feed uses it until it returns.
            std::lock_guard<std::mutex> l(mu_);
            quit_ = true;
        }
        cv_.notify_all();
        feeder_.join();
        alSourceStop(src_);
        alSourcei(src_, AL_BUFFER, 0);
        alDeleteSources(1, &src_);
        alDeleteBuffers(kQueue, bufs_);
    }
    bool ok() const { return alGetError() == AL_NO_ERROR && src_ != 0 && chunk_ > 0; }

    uint32_t Size() const override { return static_cast<uint32_t>(ring_.size()); }
    bool SetVolume(long v) override {
        if (v < snd::VOLUME_MIN || v > snd::VOLUME_MAX) return false;
        alSourcef(src_, AL_GAIN, Gain(v));
        return true;
    }
    // Starts nothing itself: it marks the stream as playing and wakes the feeder, which fills the
    // queue and starts the source. On a stream already playing it just changes the looping mode.
    bool Play(bool looping) override {
        std::lock_guard<std::mutex> l(mu_);
        looping_ = looping;
        if (!playing_) {
            playing_ = true;
            // Feeding resumes where listening stopped, so data that was queued but not heard
            // before a Stop is queued again.
            fed_ = played_;
        }
        cv_.notify_all();
        return true;
    }
    void Stop() override {
        std::lock_guard<std::mutex> l(mu_);
        if (!playing_) return;
        // Must come before the source is stopped and emptied, because the position is worked out
        // from its byte offset and the queue lengths.
        UpdatePlayed();
        playing_ = false;
        alSourceStop(src_);
        Unqueue(true);
        fed_ = played_;
        Signal(kStopped);
    }
    bool GetCurrentPosition(uint32_t* play, uint32_t* write) override {
        std::lock_guard<std::mutex> l(mu_);
        // fed_ and played_ count on without wrapping, so the position in the ring is the
        // remainder: 2500 bytes heard of a 1000-byte ring gives 500. The write position is the end
        // of what has been queued, as data before it has already been copied out.
        const uint64_t size = ring_.size();
        *play = static_cast<uint32_t>(played_ % size);
        *write = static_cast<uint32_t>((playing_ ? fed_ : played_) % size);
        return true;
    }
    // Hands out scratch memory, not the ring itself, so the feeder can go on copying while the
    // caller fills it. It starts zeroed and does not show the ring's present contents.
    bool Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2,
              uint32_t* n2) override {
        std::lock_guard<std::mutex> l(mu_);
        const uint32_t size = static_cast<uint32_t>(ring_.size());
        if (offset >= size || bytes == 0 || bytes > size) return false;
        lockOffset_ = offset;
        scratch_.assign(bytes, 0);
        // A range that passes the end is given in two parts: 300 bytes at offset 900 of a
        // 1000-byte ring become 100 at the end and 200 at the start.
        const uint32_t first = std::min(bytes, size - offset);
        *p1 = scratch_.data();
        *n1 = first;
        *p2 = first < bytes ? scratch_.data() + first : nullptr;
        *n2 = bytes - first;
        return true;
    }
    void Unlock(void* p1, uint32_t n1, void* p2, uint32_t n2) override {
        std::lock_guard<std::mutex> l(mu_);
        // Takes back just the pieces that Lock gave out, with their total length unchanged.
        // Clearing the scratch memory afterwards ends the lock, so a second Unlock with the same
        // sizes copies nothing.
        if (p1 != scratch_.data() || n1 + n2 != scratch_.size()) return;
        std::memcpy(ring_.data() + lockOffset_, p1, n1);
        if (n2) std::memcpy(ring_.data(), p2, n2);
        scratch_.clear();
    }
    // Blocks until something is signalled and returns one notification per call, the lowest index
    // first, with a wake-up reported after those. The flags do not count: a point passed twice
    // before the caller looks is reported once.
    int WaitNotification() override {
        std::unique_lock<std::mutex> l(mu_);
        for (;;) {
            for (int i = 0; i < 3; ++i)
                if (signalled_[i]) {
                    signalled_[i] = false;
                    return i;
                }
            if (woken_) {
                woken_ = false;
                return kWoken;
            }
            waitCv_.wait(l);
        }
    }
    void Wake() override {
        std::lock_guard<std::mutex> l(mu_);
        woken_ = true;
        waitCv_.notify_all();
    }

 private:
    static constexpr int kQueue = 4;

    void Signal(int i) {
        signalled_[i] = true;
        waitCv_.notify_all();
    }
    // Takes finished buffers off the source (all of them when `all`).
    void Unqueue(bool all) {
        ALint n = 0;
        alGetSourcei(src_, AL_BUFFERS_PROCESSED, &n);
        // Detaching the buffer from a stopped source releases its whole queue at once, so the free
        // list can simply be rebuilt from bufs_.
        if (all) {
            alSourcei(src_, AL_BUFFER, 0);
            free_.assign(bufs_, bufs_ + kQueue);
            queued_.clear();
            return;
        }
        while (n-- > 0 && !queued_.empty()) {
            ALuint b = 0;
            alSourceUnqueueBuffers(src_, 1, &b);
            free_.push_back(b);
            // queued_ holds lengths in the order the buffers were queued, so dropping its front
            // matches the buffer just released.
            queued_.pop_front();
        }
    }
    uint64_t QueuedBytes() const {
        uint64_t q = 0;
        for (uint32_t n : queued_) q += n;
        return q;
    }
    // The play position from what the source has consumed; signals the start and the middle
    // of the ring for each one passed.
    void UpdatePlayed() {
        ALint offset = 0;
        alGetSourcei(src_, AL_BYTE_OFFSET, &offset);
        const uint64_t queued = QueuedBytes();
        // fed_ minus the queued bytes is where the queue begins, and the source's offset is
        // counted from there: with 14112 fed, 7056 queued and an offset of 1000, the position is
        // 8056. The clamp keeps it within the queue.
        uint64_t now = fed_ - queued + std::min<uint64_t>(static_cast<uint64_t>(std::max(offset, 0)), queued);
        now -= now % align_;
        // The position never moves back, so a point that has been signalled is not signalled again
        // for the same pass.
        if (now <= played_) return;
        const uint64_t half = ring_.size() / 2;
        // m numbers the half-ring marks from the start of playback, odd for a middle and even for
        // a start. With a half of 500, moving from 400 to 1100 signals the middle for m = 1 and
        // the start for m = 2.
        for (uint64_t m = played_ / half + 1; m * half <= now; ++m)
            Signal(m % 2 == 0 ? kReachedStart : kReachedMiddle);
        played_ = now;
    }
    // Runs on the feeder thread with mu_ held except while it waits. Each round takes back
    // finished buffers, refills them from the ring, restarts the source if it has stopped and
    // updates the play position.
    void Feed() {
        std::unique_lock<std::mutex> l(mu_);
        while (!quit_) {
            if (!playing_) {
                cv_.wait(l, [this] { return quit_ || playing_; });
                continue;
            }
            Unqueue(false);
            const uint64_t size = ring_.size();
            while (!free_.empty() && (looping_ || fed_ < size)) {
                const uint32_t at = static_cast<uint32_t>(fed_ % size);
                // A chunk ends at the end of the ring at the latest, so the copy is one contiguous
                // block and the next chunk starts at offset 0.
                uint32_t n = std::min<uint32_t>(chunk_, static_cast<uint32_t>(size - at));
                if (!looping_) n = std::min<uint64_t>(n, size - fed_);
                const ALuint b = free_.back();
                free_.pop_back();
                alBufferData(b, AlFormat(format_), ring_.data() + at, static_cast<ALsizei>(n),
                             static_cast<ALsizei>(format_.samplesPerSec));
                alSourceQueueBuffers(src_, 1, &b);
                queued_.push_back(n);
                fed_ += n;
            }
            ALint state = AL_STOPPED;
            alGetSourcei(src_, AL_SOURCE_STATE, &state);
            // Covers the first start and also an underrun, where the source has stopped by itself
            // because its queue ran out.
            if (state != AL_PLAYING && !queued_.empty()) alSourcePlay(src_);
            UpdatePlayed();
            // Without looping, the end is reached when the ring has been fed once and its last
            // buffer has been released, not when the last one is queued.
            if (!looping_ && fed_ >= size && queued_.empty()) {
                playing_ = false;
                Signal(kStopped);
            }
            // Releases the lock for up to 5 ms, which lets the other calls in. Play's notification
            // can end the wait sooner.
            cv_.wait_for(l, std::chrono::milliseconds(5));
        }
    }

    snd::Format format_;
    std::vector<uint8_t> ring_;
    uint32_t align_ = 1, chunk_ = 0;
    ALuint src_ = 0;
    ALuint bufs_[kQueue] = {};
    std::vector<ALuint> free_;
    std::deque<uint32_t> queued_;
    uint64_t fed_ = 0;     // bytes handed to the source, counted from the ring's start, unwrapped
    uint64_t played_ = 0;  // bytes heard, the same way
    bool playing_ = false, looping_ = true, quit_ = false;
    bool signalled_[3] = {false, false, false};
    bool woken_ = false;
    std::vector<uint8_t> scratch_;
    uint32_t lockOffset_ = 0;
    std::mutex mu_;
    std::condition_variable cv_, waitCv_;
    std::thread feeder_;
};

snd::StreamBuffer* AlDevice::CreateStreamBuffer(const snd::Format& f, uint32_t bytes, const char* name) {
    // Four frames are the least that give a ring with two halves of more than one frame, so the
    // chunk size cannot come out as 0.
    if (!ValidFormat(f) || bytes < 4u * f.blockAlign) return nullptr;
    alGetError();
    auto* s = new AlStream(f, bytes);
    if (!s->ok()) {
        std::fprintf(stderr, "sound: cannot make the stream for %s\n", name ? name : "?");
        delete s;
        return nullptr;
    }
    return s;
}

}  // namespace

namespace snd {

// Opens the default output and makes its context current, which the AL calls of the classes above
// depend on. On failure it undoes what was opened, fills in error if one was given and returns
// null.
Device* CreateDevice(std::string* error) {
    ALCdevice* d = alcOpenDevice(nullptr);
    if (!d) {
        if (error) *error = "no sound output could be opened";
        return nullptr;
    }
    ALCcontext* c = alcCreateContext(d, nullptr);
    if (!c || !alcMakeContextCurrent(c)) {
        if (c) alcDestroyContext(c);
        alcCloseDevice(d);
        if (error) *error = "no sound context could be made";
        return nullptr;
    }
    return new AlDevice(d, c);
}

}  // namespace snd
