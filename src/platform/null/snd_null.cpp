// Silent sound backend: keeps what every call would have done (what plays, volumes, rates,
// 3-D settings, the listener, the streaming rings) for the tests. Streams play on the fake
// clock, so the music thread refills them as it would on a real device.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "snd_null.h"
#include "sys.h"

namespace nullsnd {
namespace {

// Stands in for a sound card by keeping plain state that tests can read back. Buffers and streams
// enter themselves in global lists when built and leave them when destroyed, and the functions in
// nullsnd look objects up there and return copied snapshots. No thread moves playback: positions
// and endings are worked out from sys::timeGetTime() whenever something asks. The mutex is
// recursive because locked code calls other locking code, for example State, which reaches
// GetCurrentPosition through Snapshot.
std::recursive_mutex g_mu;  // guards everything below
bool g_failDevice = false;
bool g_followClock = true;
uint32_t g_devices = 0;
uint32_t g_commits = 0;
uint32_t g_streamsCreated = 0;

class NullBuffer;
class NullStream;
std::vector<NullBuffer*> g_buffers;
std::vector<NullStream*> g_streams;

// 3-D settings waiting for a commit. Each value has its own flag, so a commit changes only what
// was set and leaves the other values of the buffer alone.
struct Pending3D {
    bool minD = false, maxD = false, pos = false, vel = false;
    float minDistance = 0, maxDistance = 0;
    dx::Vec3 position, velocity;
};

class NullBuffer final : public snd::Buffer, public snd::Buffer3D {
 public:
    NullBuffer(const snd::Format& f, uint32_t bytes, bool is3D, const char* name) {
        s_.name = name ? name : "";
        s_.is3D = is3D;
        s_.format = f;
        s_.frequency = f.samplesPerSec;
        s_.data.assign(bytes, 0);
        std::lock_guard<std::recursive_mutex> l(g_mu);
        // Entered last, once the state is filled in, so a lookup from another thread can't find a
        // half-built buffer. Appending also keeps the list in creation order.
        g_buffers.push_back(this);
    }
    ~NullBuffer() override {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        g_buffers.erase(std::find(g_buffers.begin(), g_buffers.end(), this));
    }
    uint32_t Size() const override { return static_cast<uint32_t>(s_.data.size()); }
    bool Write(uint32_t offset, const void* data, uint32_t bytes) override {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        // The room left is found by subtraction because offset + bytes could wrap around in 32
        // bits. With 100 bytes of data, offset 90 and 11 bytes is refused, as 11 > 10.
        if (offset > s_.data.size() || bytes > s_.data.size() - offset) return false;
        std::memcpy(s_.data.data() + offset, data, bytes);
        return true;
    }
    bool SetVolume(long v) override {
        // A value out of range is refused and the old volume stays; it is not clamped.
        if (v < snd::VOLUME_MIN || v > snd::VOLUME_MAX) return false;
        std::lock_guard<std::recursive_mutex> l(g_mu);
        s_.volume = v;
        return true;
    }
    bool SetFrequency(uint32_t hz) override {
        if (hz < snd::FREQUENCY_MIN || hz > snd::FREQUENCY_MAX) return false;
        std::lock_guard<std::recursive_mutex> l(g_mu);
        s_.frequency = hz;
        return true;
    }
    bool Play(bool looping) override {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        // Only a start from silence is counted and timed. A one-shot that has run out counts as
        // silent even though s_.playing is still set, so playing it again is a new start; a call
        // during playback changes just the looping flag.
        if (!PlayingNow()) {
            ++s_.playCount;
            started_ = sys::timeGetTime();
        }
        s_.playing = true;
        s_.looping = looping;
        return true;
    }
    void Stop() override {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        // Asked before the flag is cleared, so stopping a sound that already ended by itself is
        // not counted.
        if (PlayingNow()) ++s_.stopCount;
        s_.playing = false;
    }
    bool IsPlaying() const override {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        return PlayingNow();
    }
    snd::Buffer3D* Get3D() override { return s_.is3D ? this : nullptr; }

    void SetMinDistance(float d, snd::Apply a) override {
        Set(a, [&](Pending3D& p) { p.minD = true; p.minDistance = d; });
    }
    void SetMaxDistance(float d, snd::Apply a) override {
        Set(a, [&](Pending3D& p) { p.maxD = true; p.maxDistance = d; });
    }
    void SetPosition(const dx::Vec3& v, snd::Apply a) override {
        Set(a, [&](Pending3D& p) { p.pos = true; p.position = v; });
    }
    void SetVelocity(const dx::Vec3& v, snd::Apply a) override {
        Set(a, [&](Pending3D& p) { p.vel = true; p.velocity = v; });
    }

    void Commit() {
        // The pending set is emptied after use; otherwise the next commit would apply these values
        // again over newer immediate ones.
        Apply(pending_);
        pending_ = Pending3D{};
    }
    BufferState Snapshot() const {
        BufferState s = s_;
        // The stored flag stays set after a one-shot runs out, so the copy gets the computed
        // answer instead.
        s.playing = PlayingNow();
        return s;
    }

 private:
    // A one-shot sound ends by itself once its length has played at its rate.
    bool PlayingNow() const {
        if (!s_.playing || s_.looping) return s_.playing;
        // Length in sample frames, then in milliseconds at the current rate: 44100 bytes with
        // blockAlign 2 are 22050 frames, which last 1000 ms at 22050 Hz and 500 ms at 44100 Hz.
        // The max calls keep a zero blockAlign or rate from dividing by zero.
        const uint64_t frames = s_.data.size() / std::max<uint16_t>(1, s_.format.blockAlign);
        const uint64_t ms = frames * 1000 / std::max<uint32_t>(1, s_.frequency);
        // Unsigned subtraction gives the right elapsed time even when the millisecond clock wraps
        // past zero between start and now.
        return sys::timeGetTime() - started_ < ms;
    }
    template <class F>
    void Set(snd::Apply a, F f) {
        // An immediate value goes through a fresh Pending3D, so it takes effect alone and doesn't
        // flush the deferred ones. A deferred value set earlier still wins at the next commit:
        // minimum distance 5 deferred, then 9 immediate, ends as 5 after the commit.
        std::lock_guard<std::recursive_mutex> l(g_mu);
        if (a == snd::Apply::Deferred) {
            f(pending_);
        } else {
            Pending3D now;
            f(now);
            Apply(now);
        }
    }
    void Apply(const Pending3D& p) {
        if (p.minD) s_.minDistance = p.minDistance;
        if (p.maxD) s_.maxDistance = p.maxDistance;
        if (p.pos) s_.position = p.position;
        if (p.vel) s_.velocity = p.velocity;
    }

    BufferState s_;
    Pending3D pending_;
    uint32_t started_ = 0;
};

class NullListener final : public snd::Listener {
 public:
    void SetDistanceFactor(float f, snd::Apply a) override {
        Set(a, [=](ListenerState& s) { s.distanceFactor = f; });
    }
    void SetDopplerFactor(float f, snd::Apply a) override {
        Set(a, [=](ListenerState& s) { s.dopplerFactor = f; });
    }
    void SetRolloffFactor(float f, snd::Apply a) override {
        Set(a, [=](ListenerState& s) { s.rolloffFactor = f; });
    }
    void SetPosition(const dx::Vec3& v, snd::Apply a) override {
        Set(a, [=](ListenerState& s) { s.position = v; });
    }
    void SetVelocity(const dx::Vec3& v, snd::Apply a) override {
        Set(a, [=](ListenerState& s) { s.velocity = v; });
    }
    void SetOrientation(const dx::Vec3& front, const dx::Vec3& top, snd::Apply a) override {
        Set(a, [=](ListenerState& s) {
            s.front = front;
            s.top = top;
        });
    }
    void CommitDeferredSettings() override {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        // The whole state can be copied because Set writes immediate values into pending_ as well,
        // so the copy can't bring back an older value.
        committed_ = pending_;
        // One commit covers the deferred settings of every live buffer, whichever device made it,
        // and counts once.
        for (NullBuffer* b : g_buffers) b->Commit();
        ++g_commits;
    }
    ListenerState committed_, pending_;

 private:
    template <class F>
    void Set(snd::Apply a, F f) {
        // Unlike a buffer, the listener keeps a complete pending state. It takes each change, and
        // an immediate one goes to the committed state too.
        std::lock_guard<std::recursive_mutex> l(g_mu);
        f(pending_);
        if (a == snd::Apply::Immediate) f(committed_);
    }
};

// Listener of the device created last, or null when that device is gone.
NullListener* g_listener = nullptr;

// A ring buffer whose play position is a running byte count, abs_, that is wrapped only when
// reported. Update and Advance move it, Passed turns the distance covered into notifications, and
// WaitNotification hands those to the waiting thread one at a time.
class NullStream final : public snd::StreamBuffer {
 public:
    NullStream(const snd::Format& f, uint32_t bytes, const char* name) {
        s_.name = name ? name : "";
        s_.format = f;
        s_.size = bytes;
        s_.ring.assign(bytes, 0);
        align_ = std::max<uint32_t>(1, f.blockAlign);
        // The write lead is rounded down to whole blocks. At 44100 bytes a second and blockAlign
        // 2, 10 ms are 441 bytes, which become 440.
        lead_ = f.avgBytesPerSec * kWriteLeadMs / 1000 / align_ * align_;
        std::lock_guard<std::recursive_mutex> l(g_mu);
        g_streams.push_back(this);
        ++g_streamsCreated;
    }
    ~NullStream() override {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        g_streams.erase(std::find(g_streams.begin(), g_streams.end(), this));
    }
    uint32_t Size() const override { return s_.size; }
    bool SetVolume(long v) override {
        if (v < snd::VOLUME_MIN || v > snd::VOLUME_MAX) return false;
        std::lock_guard<std::recursive_mutex> l(g_mu);
        s_.volume = v;
        return true;
    }
    bool Play(bool looping) override {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        // Brings the position up to date under the old looping flag before that flag changes.
        Update();
        s_.looping = looping;
        // Time is counted from here, starting at the position where the stream last stood, so Play
        // after Stop resumes. A stream already playing keeps its start point and doesn't jump.
        if (!s_.playing) {
            s_.playing = true;
            clockStart_ = sys::timeGetTime();
            absAtStart_ = abs_;
        }
        return true;
    }
    void Stop() override {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        // The stream may have reached its end since the last look. Passed has then already
        // signalled the stop, and the test below keeps it from being signalled again.
        Update();
        if (s_.playing) {
            s_.playing = false;
            Signal(kStopped);
        }
    }
    bool GetCurrentPosition(uint32_t* play, uint32_t* write) override {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        // The write position runs lead_ bytes ahead while playing and equals the play position
        // when stopped. Both wrap: with a size of 1000, abs_ 990 and a lead of 40, play is 990 and
        // write is 30.
        Update();
        *play = static_cast<uint32_t>(abs_ % s_.size);
        *write = s_.playing ? static_cast<uint32_t>((abs_ + lead_) % s_.size) : *play;
        return true;
    }
    bool Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2,
              uint32_t* n2) override {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        if (offset >= s_.size || bytes == 0 || bytes > s_.size) return false;
        lockOffset_ = offset;
        // The caller writes into this zeroed scratch memory, not into the ring, so the ring
        // changes only at Unlock and any byte left unwritten arrives there as zero.
        scratch_.assign(bytes, 0);
        // A range that runs over the end comes back in two parts. With a size of 1000, offset 900
        // and 300 bytes, the first part has 100 bytes and the second has 200, which belong at the
        // ring's start.
        const uint32_t first = std::min(bytes, s_.size - offset);
        *p1 = scratch_.data();
        *n1 = first;
        *p2 = first < bytes ? scratch_.data() + first : nullptr;
        *n2 = bytes - first;
        return true;
    }
    void Unlock(void* p1, uint32_t n1, void* p2, uint32_t n2) override {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        // Both lengths together must cover the whole locked range, or the call is ignored and
        // nothing is copied. Clearing the scratch at the end makes a repeated Unlock with the same
        // arguments fail this test too.
        if (p1 != scratch_.data() || n1 + n2 != scratch_.size()) return;
        std::memcpy(s_.ring.data() + lockOffset_, p1, n1);
        if (n2) std::memcpy(s_.ring.data(), p2, n2);
        scratch_.clear();
    }
    int WaitNotification() override {
        // The wait below releases this lock, and it releases one level only. A thread that already
        // holds g_mu must not call this, or the other threads would stay shut out while it waits.
        std::unique_lock<std::recursive_mutex> l(g_mu);
        for (;;) {
            // Nothing else moves the position while the thread waits, so each turn works out how
            // far the clock has carried it and raises the notifications itself.
            Update();
            for (int i = 0; i < 3; ++i)
                if (signalled_[i]) {
                    // One notification is taken per call, lowest index first; the others stay set
                    // for the next call. The same one raised twice before a call is delivered
                    // once.
                    signalled_[i] = false;
                    return i;
                }
            // Looked at after the notifications, so a wake doesn't overtake them.
            if (woken_) {
                woken_ = false;
                return kWoken;
            }
            // The fake clock moves on another thread without telling anyone: look again soon.
            cv_.wait_for(l, std::chrono::milliseconds(1));
        }
    }
    void Wake() override {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        // The flag stays set until a wait takes it, so a Wake that comes before the wait is not
        // lost.
        woken_ = true;
        cv_.notify_all();
    }

    void Advance(uint64_t bytes) {
        if (!s_.playing) return;
        const uint64_t from = abs_;
        // Rounded down to whole blocks: with blockAlign 4, a request for 10 bytes moves 8.
        abs_ += bytes / align_ * align_;
        Passed(from, abs_);
    }
    StreamState Snapshot() {
        Update();
        StreamState s = s_;
        GetCurrentPosition(&s.play, &s.write);
        return s;
    }

 private:
    void Update() {
        if (!g_followClock || !s_.playing) return;
        const uint64_t ms = sys::timeGetTime() - clockStart_;
        // Counted from the start point each time, so rounding errors don't add up over many calls.
        // At 44100 bytes a second and blockAlign 2, 15 ms give 661 bytes, rounded to 660.
        const uint64_t target = absAtStart_ + ms * s_.format.avgBytesPerSec / 1000 / align_ * align_;
        // The position never moves back. After Advance has pushed it ahead of the clock, it stands
        // still until the clock catches up.
        if (target <= abs_) return;
        const uint64_t from = abs_;
        abs_ = target;
        Passed(from, target);
    }
    // Signals the start and middle of the ring for every one passed in (from, to].
    void Passed(uint64_t from, uint64_t to) {
        const uint64_t half = s_.size / 2;
        if (half == 0) return;
        if (!s_.looping && to >= s_.size) {
            // A stream played once stops at its end.
            to = s_.size;
            abs_ = to;
            s_.playing = false;
        }
        // Counts half-ring marks: odd ones are the middle, even ones the start. With a size of
        // 1000, going from 400 to 1100 passes mark 1 at 500 and mark 2 at 1000. A move that begins
        // exactly on a mark doesn't signal it again.
        for (uint64_t m = from / half + 1; m * half <= to; ++m) {
            Signal((m % 2 == 0) ? kReachedStart : kReachedMiddle);
            if (m - from / half > 4) break;  // many turns at once: the flags are set anyway
        }
        // Callers come here only with a playing stream, so a cleared flag means that this very
        // move ended it.
        if (!s_.playing) Signal(kStopped);
    }
    void Signal(int i) {
        signalled_[i] = true;
        cv_.notify_all();
    }

    StreamState s_;
    uint32_t align_ = 1, lead_ = 0;
    uint64_t abs_ = 0;  // play position counted from the ring's start, never wrapped
    uint64_t absAtStart_ = 0;
    uint32_t clockStart_ = 0;
    // Indexed by the notification codes that WaitNotification returns.
    bool signalled_[3] = {false, false, false};
    bool woken_ = false;
    // The _any kind is needed because std::condition_variable works only with std::mutex, not with
    // a recursive one.
    std::condition_variable_any cv_;
    std::vector<uint8_t> scratch_;
    uint32_t lockOffset_ = 0;
};

class NullDevice final : public snd::Device {
 public:
    NullDevice() {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        ++g_devices;
        g_listener = &listener_;
    }
    ~NullDevice() override {
        std::lock_guard<std::recursive_mutex> l(g_mu);
        --g_devices;
        // With two devices alive, destroying the older one must not drop the newer one's listener.
        if (g_listener == &listener_) g_listener = nullptr;
    }
    snd::Listener* GetListener() override { return &listener_; }
    snd::Buffer* CreateBuffer(const snd::Format& f, uint32_t bytes, bool control3D,
                              const char* name) override {
        // A 3-D buffer must be mono; stereo data with control3D gives null, as does an empty
        // buffer.
        if (bytes == 0 || (control3D && f.channels != 1)) return nullptr;
        return new NullBuffer(f, bytes, control3D, name);
    }
    snd::StreamBuffer* CreateStreamBuffer(const snd::Format& f, uint32_t bytes,
                                          const char* name) override {
        // Two blocks at least, so that the size is never zero when positions are wrapped by it and
        // half of it is never zero in Passed.
        if (bytes < 2u * std::max<uint16_t>(1, f.blockAlign)) return nullptr;
        return new NullStream(f, bytes, name);
    }

 private:
    NullListener listener_;
};

}  // namespace

void SetFailCreateDevice(bool fail) {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    g_failDevice = fail;
}

void Reset() {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    // Live devices, buffers and streams are left alone, and so is the device count, which their
    // destructors bring down.
    g_failDevice = false;
    g_followClock = true;
    g_commits = 0;
    g_streamsCreated = 0;
}

uint32_t LiveDeviceCount() {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    return g_devices;
}

std::vector<const snd::Buffer*> LiveBuffers() {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    // The list is a copy, but its pointers are good only as long as the buffers live.
    return std::vector<const snd::Buffer*>(g_buffers.begin(), g_buffers.end());
}

BufferState State(const snd::Buffer* buffer) {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    // Only addresses are compared, so a null or unlisted pointer is never followed and gives a
    // default state.
    for (NullBuffer* b : g_buffers)
        if (static_cast<const snd::Buffer*>(b) == buffer) return b->Snapshot();
    return BufferState{};
}

const snd::Buffer* FindBuffer(const std::string& name) {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    for (NullBuffer* b : g_buffers)
        if (b->Snapshot().name == name) return b;
    return nullptr;
}

ListenerState Listener() {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    return g_listener ? g_listener->committed_ : ListenerState{};
}

uint32_t CommitCount() {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    return g_commits;
}

std::vector<const snd::StreamBuffer*> LiveStreams() {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    return std::vector<const snd::StreamBuffer*>(g_streams.begin(), g_streams.end());
}

StreamState State(const snd::StreamBuffer* stream) {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    for (NullStream* s : g_streams)
        if (static_cast<const snd::StreamBuffer*>(s) == stream) return s->Snapshot();
    return StreamState{};
}

uint32_t StreamsCreated() {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    return g_streamsCreated;
}

void SetStreamsFollowClock(bool follow) {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    // A playing stream keeps its start time while this is off. Turning it on again moves the
    // stream to where the clock puts it, unless it is already further on.
    g_followClock = follow;
}

void AdvanceStream(const snd::StreamBuffer* stream, uint32_t bytes) {
    std::lock_guard<std::recursive_mutex> l(g_mu);
    for (NullStream* s : g_streams)
        if (static_cast<const snd::StreamBuffer*>(s) == stream) s->Advance(bytes);
}

}  // namespace nullsnd

namespace snd {

Device* CreateDevice(std::string* error) {
    std::lock_guard<std::recursive_mutex> l(nullsnd::g_mu);
    if (nullsnd::g_failDevice) {
        // The text is optional: a caller may pass null and rely on the null result alone.
        if (error) *error = "no sound device";
        return nullptr;
    }
    return new nullsnd::NullDevice();
}

}  // namespace snd
