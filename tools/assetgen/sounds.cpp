// Sounds and music of se/: every effect the game loads and its two music tracks, synthesised
// from code. The 3-D sounds (explosions, the engine and the air) are mono, as positioned
// sounds must be; the loops (lock tone, warning, engine, air) hold whole cycles and wrap their
// noise, so they repeat without a click; the music is composed from chord progressions, a
// generated melody, bass, an arpeggio or stabs and drums, mixed into a ring so that notes
// sounding past the end carry on at the start and the track loops seamlessly.
// Everything comes from a fixed seed, so every run writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "generators.h"
#include "wave.h"

namespace assetgen {
namespace {

constexpr uint32_t kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Our own small generator (xorshift), so the sounds never depend on a library's.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 1u) {}
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float Noise() { return static_cast<float>(Next() & 0xFFFFFF) / 8388607.5f - 1.0f; }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

size_t Samples(double seconds) { return static_cast<size_t>(seconds * kRate + 0.5); }
double Hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

int16_t ToS16(float v) {
    v = std::tanh(v);  // soft limit: peaks round off instead of clipping
    return static_cast<int16_t>(std::lround(v * 32000.0f));
}

std::vector<uint8_t> MonoWav(const std::vector<float>& x) {
    std::vector<int16_t> pcm(x.size());
    for (size_t i = 0; i < x.size(); ++i) pcm[i] = ToS16(x[i]);
    return wave::Encode(wave::PcmFormat(kRate, 1, 16), pcm.data(), pcm.size() * 2);
}

std::vector<uint8_t> StereoWav(const std::vector<float>& l, const std::vector<float>& r) {
    std::vector<int16_t> pcm(l.size() * 2);
    for (size_t i = 0; i < l.size(); ++i) {
        pcm[2 * i] = ToS16(l[i]);
        pcm[2 * i + 1] = ToS16(r[i]);
    }
    return wave::Encode(wave::PcmFormat(kRate, 2, 16), pcm.data(), pcm.size() * 2);
}

// Scales a sound so that its loudest sample reaches `peak`.
void Normalise(std::vector<float>* x, float peak) {
    float m = 0;
    for (float v : *x) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : *x) v *= peak / m;
}

// One-pole low-pass run twice around a loop, so its state is continuous at the wrap.
std::vector<float> LowPassLoop(const std::vector<float>& x, float a) {
    std::vector<float> y(x.size());
    float s = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < x.size(); ++i) y[i] = s += a * (x[i] - s);
    return y;
}

// --- single-cycle wave tables ---

struct Table {
    static constexpr int N = 2048;
    std::vector<float> t;
    explicit Table(const std::vector<float>& harmonics) : t(N + 1) {
        for (int i = 0; i <= N; ++i) {
            double v = 0;
            for (size_t h = 0; h < harmonics.size(); ++h)
                v += harmonics[h] * std::sin(2 * kPi * static_cast<double>(h + 1) * i / N);
            t[i] = static_cast<float>(v);
        }
        float m = 0;
        for (float v : t) m = std::max(m, std::fabs(v));
        for (float& v : t) v /= m;
    }
    float At(double phase) const {  // phase in cycles
        const double p = (phase - std::floor(phase)) * N;
        const int i = static_cast<int>(p);
        const float f = static_cast<float>(p - i);
        return t[i] + (t[i + 1] - t[i]) * f;
    }
};

const Table& Sine() { static const Table t({1}); return t; }
const Table& SoftSaw() { static const Table t({1, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.14f, 0.12f}); return t; }
const Table& Hollow() { static const Table t({1, 0, 0.33f, 0, 0.2f, 0, 0.14f}); return t; }
const Table& Organ() { static const Table t({1, 0.6f, 0, 0.35f, 0, 0, 0, 0.15f}); return t; }

// --- effects ---

std::vector<float> Silence(double seconds) { return std::vector<float>(Samples(seconds), 0.0f); }

// The cursor: a short bright blip with a click on its front.
std::vector<float> CursorClick() {
    std::vector<float> x(Samples(0.09));
    double ph = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = 1800 + 900 * std::exp(-t * 60);
        ph += f / kRate;
        const float env = static_cast<float>(std::min(1.0, t * 2000) * std::exp(-t * 45));
        x[i] = 0.8f * env * Hollow().At(ph) + (i < 30 ? 0.4f * (1.0f - i / 30.0f) : 0.0f);
    }
    return x;
}

// A brass-like note: rising brightness, gentle vibrato.
void Brass(std::vector<float>* x, double start, double dur, double midi, float vel) {
    const size_t a = Samples(start), n = Samples(dur + 0.25);
    double ph = 0;
    for (size_t i = 0; i < n && a + i < x->size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double vib = 1 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t * 3);
        ph += Hz(midi) * vib / kRate;
        double env = std::min(1.0, t / 0.03);
        if (t > dur) env *= std::exp(-(t - dur) * 18);
        const float bright = static_cast<float>(std::min(1.0, t / 0.08));
        (*x)[a + i] += vel * static_cast<float>(env) *
                       (bright * SoftSaw().At(ph) * 0.6f + Sine().At(ph) * 0.4f);
    }
}

// Mission complete: a rising major fanfare ending on a held chord.
std::vector<float> SuccessJingle() {
    std::vector<float> x(Samples(3.0));
    const double notes[][3] = {{0.00, 0.14, 72}, {0.15, 0.14, 76}, {0.30, 0.14, 79},
                               {0.45, 0.30, 84}, {0.80, 0.14, 81}, {0.95, 0.14, 84}};
    for (auto& n : notes) Brass(&x, n[0], n[1], n[2], 0.5f);
    for (double m : {72.0, 76.0, 79.0, 84.0}) Brass(&x, 1.15, 1.3, m, 0.32f);
    Brass(&x, 1.15, 1.3, 48, 0.4f);
    Normalise(&x, 0.9f);
    return x;
}

// Mission failure: a slow falling minor line over a low drone.
std::vector<float> FailureJingle() {
    std::vector<float> x(Samples(3.2));
    const double notes[][3] = {{0.0, 0.35, 69}, {0.4, 0.35, 67}, {0.8, 0.35, 64}, {1.2, 1.4, 62}};
    for (auto& n : notes) Brass(&x, n[0], n[1], n[2], 0.45f);
    for (double m : {50.0, 53.0, 57.0}) Brass(&x, 1.2, 1.4, m, 0.25f);
    Brass(&x, 0.0, 2.6, 38, 0.3f);
    Normalise(&x, 0.85f);
    return x;
}

// Lock held: a steady high tone, whole cycles in half a second.
std::vector<float> LockTone() {
    std::vector<float> x(Samples(0.5));
    for (size_t i = 0; i < x.size(); ++i) {
        const double c = 1200.0 * i / kRate;  // 600 whole cycles
        x[i] = 0.55f * Hollow().At(c);
    }
    return x;
}

// Missile warning: played about three times faster than written, so one second of on-off
// 400 Hz becomes a fast high beeping.
std::vector<float> WarningTone() {
    std::vector<float> x(Samples(1.0));
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double inBeep = std::fmod(t, 0.5);
        const float env = inBeep < 0.32 ? static_cast<float>(std::min(1.0, inBeep / 0.004) *
                                                             std::min(1.0, (0.32 - inBeep) / 0.004))
                                        : 0.0f;
        x[i] = 0.6f * env * Hollow().At(400.0 * t);
    }
    return x;
}

// An explosion: a noise burst through a closing low-pass, with a falling thump.
std::vector<float> Explosion(double seconds, float thump, float bright, uint32_t seed) {
    Rng rng(seed);
    std::vector<float> x(Samples(seconds));
    float lp = 0, lp2 = 0;
    double ph = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float cutoff = static_cast<float>(0.02 + bright * std::exp(-t * 5));
        lp += cutoff * (rng.Noise() - lp);
        lp2 += cutoff * (lp - lp2);
        ph += (35 + 90 * std::exp(-t * 9)) / kRate;
        const float env = static_cast<float>(std::min(1.0, t / 0.004) * std::exp(-t * 2.2));
        const float thumpEnv = static_cast<float>(std::exp(-t * 7));
        // A crackle of sparse clicks in the tail.
        const float crackle = (rng.Below(900) == 0) ? rng.Noise() * 0.5f * static_cast<float>(std::exp(-t * 1.5)) : 0;
        x[i] = env * lp2 * 3.0f + thump * thumpEnv * Sine().At(ph) + crackle;
    }
    Normalise(&x, 0.95f);
    return x;
}

// A missile's end: a short rising rocket hiss into a sharp blast.
std::vector<float> MissileBlast() {
    Rng rng(0x5A17);
    const size_t lead = Samples(0.25);
    std::vector<float> hiss(lead);
    float hp = 0, prev = 0;
    for (size_t i = 0; i < lead; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float n = rng.Noise();
        hp = 0.7f * (hp + n - prev);
        prev = n;
        hiss[i] = hp * static_cast<float>(0.25 * t / 0.25);
    }
    std::vector<float> boom = Explosion(1.6, 0.6f, 0.6f, 0x3B11);
    std::vector<float> x(lead + boom.size());
    for (size_t i = 0; i < lead; ++i) x[i] = hiss[i];
    for (size_t i = 0; i < boom.size(); ++i) x[lead + i] += boom[i];
    Normalise(&x, 0.95f);
    return x;
}

// Jet engine: a turbine whine and a low roar over rumbling noise; one second of whole cycles.
std::vector<float> EngineLoop() {
    Rng rng(0xE9);
    const size_t n = Samples(1.0);
    std::vector<float> noise(n);
    for (float& v : noise) v = rng.Noise();
    std::vector<float> rumble = LowPassLoop(noise, 0.05f);
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        x[i] = 0.45f * SoftSaw().At(110.0 * t) * (0.8f + 0.2f * static_cast<float>(std::sin(2 * kPi * 6 * t))) +
               0.18f * Sine().At(1320.0 * t) + 0.1f * Sine().At(2640.0 * t) + 2.2f * rumble[i];
    }
    Normalise(&x, 0.8f);
    return x;
}

// Air over the airframe: band-limited rushing noise, gently swelling, looped.
std::vector<float> AirLoop() {
    Rng rng(0xA1);
    const size_t n = Samples(1.0);
    std::vector<float> noise(n);
    for (float& v : noise) v = rng.Noise();
    std::vector<float> low = LowPassLoop(noise, 0.25f);
    std::vector<float> lower = LowPassLoop(noise, 0.04f);
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float swell = 0.85f + 0.15f * static_cast<float>(std::sin(2 * kPi * 2 * t));
        x[i] = swell * (low[i] - lower[i]);
    }
    Normalise(&x, 0.75f);
    return x;
}

// --- music ---

struct Chord {
    int root;    // midi note of the chord's root, in the bass octave
    bool minor;
    int seventh; // 0 none, else semitones above the root
};

struct Mix {
    std::vector<float> l, r;
    explicit Mix(size_t n) : l(n, 0.0f), r(n, 0.0f) {}
    size_t size() const { return l.size(); }
    // Adds a sample at position i (wrapping round the end of the track), panned -1..1.
    void Add(size_t i, float v, float pan) {
        i %= l.size();
        l[i] += v * (1.0f - pan) * 0.5f;
        r[i] += v * (1.0f + pan) * 0.5f;
    }
};

// A pitched note with an attack-decay-sustain-release envelope.
struct Voice {
    const Table* table;
    double attack, decay, sustain, release;
    float vibrato;
};

void Note(Mix* m, const Voice& v, size_t start, size_t length, double midi, float vel, float pan) {
    const double f = Hz(midi) / kRate;
    const size_t total = length + Samples(v.release);
    const size_t attack = std::max<size_t>(1, Samples(v.attack));
    const size_t decay = std::max<size_t>(1, Samples(v.decay));
    const double fall = std::exp(-5.0 / v.release / kRate);  // release, one sample's worth
    double ph = 0, rel = 1;
    for (size_t i = 0; i < total; ++i) {
        double env;
        if (i < attack) env = static_cast<double>(i) / attack;
        else if (i < attack + decay) env = 1 - (1 - v.sustain) * static_cast<double>(i - attack) / decay;
        else env = v.sustain;
        if (i > length) env *= rel *= fall;
        double step = f;
        if (v.vibrato > 0) {
            const double t = static_cast<double>(i) / kRate;
            step *= 1 + v.vibrato * Sine().At(5.2 * t) * std::min(1.0, t * 2);
        }
        ph += step;
        m->Add(start + i, vel * static_cast<float>(env) * v.table->At(ph), pan);
    }
}

void Kick(Mix* m, size_t at, float vel) {
    double ph = 0, sweep = 1, env = 1;
    const double sweepStep = std::exp(-28.0 / kRate), envStep = std::exp(-9.0 / kRate);
    for (size_t i = 0; i < Samples(0.35); ++i) {
        ph += (48 + 110 * sweep) / kRate;
        sweep *= sweepStep;
        m->Add(at + i, vel * static_cast<float>(env) * Sine().At(ph), 0);
        env *= envStep;
    }
}

void Snare(Mix* m, size_t at, float vel, Rng* rng) {
    float lp = 0;
    double noiseEnv = 1, toneEnv = 1;
    const double noiseStep = std::exp(-18.0 / kRate), toneStep = std::exp(-25.0 / kRate);
    for (size_t i = 0; i < Samples(0.25); ++i) {
        const float n = rng->Noise();
        lp += 0.5f * (n - lp);
        const float v = 0.7f * lp * static_cast<float>(noiseEnv) +
                        0.45f * static_cast<float>(toneEnv) * Sine().At(190.0 * static_cast<double>(i) / kRate);
        noiseEnv *= noiseStep;
        toneEnv *= toneStep;
        m->Add(at + i, vel * v, 0.1f);
    }
}

void Hat(Mix* m, size_t at, float vel, double decay, Rng* rng) {
    float prev = 0;
    double env = 1;
    const double step = std::exp(-1.0 / decay / kRate);
    for (size_t i = 0; i < Samples(decay * 6); ++i) {
        const float n = rng->Noise();
        const float hp = n - prev;
        prev = n;
        m->Add(at + i, vel * 0.5f * hp * static_cast<float>(env), -0.3f);
        env *= step;
    }
}

std::vector<int> ChordTones(const Chord& c) {
    std::vector<int> t = {c.root, c.root + (c.minor ? 3 : 4), c.root + 7};
    if (c.seventh) t.push_back(c.root + c.seventh);
    return t;
}

// A melody for `bars` bars over the progression: chord tones on the strong steps, stepwise
// motion through the scale between them, in rhythms taken from a small table.
struct MelodyNote {
    int step;    // sixteenth from the start of the section
    int length;  // sixteenths
    int midi;
};

std::vector<MelodyNote> Melody(const std::vector<Chord>& prog, int firstBar, int bars,
                               const std::vector<int>& scale, int keyRoot, int lo, int hi,
                               uint32_t seed, const std::vector<uint16_t>& rhythms) {
    Rng rng(seed);
    std::vector<int> inScale;
    for (int n = lo; n <= hi; ++n) {
        const int d = ((n - keyRoot) % 12 + 12) % 12;
        if (std::find(scale.begin(), scale.end(), d) != scale.end()) inScale.push_back(n);
    }
    std::vector<MelodyNote> out;
    int prev = inScale[inScale.size() / 2];
    for (int b = 0; b < bars; ++b) {
        const Chord& c = prog[(firstBar + b) % prog.size()];
        const uint16_t mask = rhythms[static_cast<size_t>(rng.Below(static_cast<int>(rhythms.size())))];
        std::vector<int> onsets;
        for (int s = 0; s < 16; ++s)
            if (mask & (1u << (15 - s))) onsets.push_back(s);
        const bool lastOfPhrase = (b % 4) == 3;
        for (size_t k = 0; k < onsets.size(); ++k) {
            const int s = onsets[k];
            int len = (k + 1 < onsets.size() ? onsets[k + 1] : 16) - s;
            int note;
            if (s % 8 == 0 || (lastOfPhrase && k + 1 == onsets.size())) {
                // The chord tone nearest the previous note (the root to end a phrase).
                int best = prev, bestD = 1000;
                for (int t : ChordTones(c))
                    for (int o = -24; o <= 36; o += 12) {
                        const int cand = t + o;
                        if (cand < lo || cand > hi) continue;
                        if (lastOfPhrase && k + 1 == onsets.size() && (cand - c.root) % 12 != 0) continue;
                        const int d = std::abs(cand - prev);
                        if (d < bestD) { bestD = d; best = cand; }
                    }
                note = best;
            } else {
                // A step or a skip through the scale.
                auto it = std::lower_bound(inScale.begin(), inScale.end(), prev);
                int idx = static_cast<int>(it - inScale.begin());
                const int moves[] = {-2, -1, -1, 1, 1, 2, 1, -1};
                idx = std::clamp(idx + moves[rng.Below(8)], 0, static_cast<int>(inScale.size()) - 1);
                note = inScale[static_cast<size_t>(idx)];
            }
            out.push_back({b * 16 + s, std::max(1, len), note});
            prev = note;
        }
    }
    return out;
}

struct Song {
    size_t stepSamples;  // one sixteenth
    int bars;
    std::vector<Chord> prog;  // one chord a bar, repeating
    std::vector<int> scale;
    int keyRoot;
};

// Tables are built before the threads start, so they are never built twice at once.
void WarmTables() { Sine(); SoftSaw(); Hollow(); Organ(); }

std::vector<uint8_t> MenuMusic() {
    // A minor, about 112 beats a minute, 32 bars: a calm piece of pads, an arpeggio, a
    // round bass, light drums from the fifth bar and a melody from the ninth.
    Song s{2953, 32, {{45, true, 10}, {41, false, 11}, {48, false, 0}, {43, false, 0},
                      {45, true, 0}, {41, false, 11}, {43, false, 0}, {40, false, 10}},
           {0, 2, 3, 5, 7, 8, 10, 11}, 57};
    Mix m(s.stepSamples * 16 * static_cast<size_t>(s.bars));
    Rng drums(0xD2);
    const Voice pad{&Organ(), 0.35, 0.4, 0.7, 0.9, 0.002f};
    const Voice pluck{&Hollow(), 0.004, 0.18, 0.15, 0.25, 0};
    const Voice bass{&SoftSaw(), 0.01, 0.2, 0.55, 0.12, 0};
    const Voice lead{&SoftSaw(), 0.02, 0.15, 0.6, 0.3, 0.005f};
    for (int b = 0; b < s.bars; ++b) {
        const Chord& c = s.prog[static_cast<size_t>(b) % s.prog.size()];
        const size_t bar = static_cast<size_t>(b) * 16 * s.stepSamples;
        const std::vector<int> tones = ChordTones(c);
        for (size_t k = 0; k < tones.size(); ++k)
            Note(&m, pad, bar, 16 * s.stepSamples, tones[k] + 12, 0.07f, -0.4f + 0.25f * static_cast<float>(k));
        // Arpeggio in eighths, up and down through the chord two octaves up.
        const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int e = 0; e < 8; ++e)
            Note(&m, pluck, bar + static_cast<size_t>(e) * 2 * s.stepSamples, 2 * s.stepSamples,
                 tones[static_cast<size_t>(order[e])] + 24 + (e >= 4 && e % 2 == 0 ? 12 : 0), 0.09f, 0.45f);
        // Bass: root on one, fifth on three, a pickup on the last eighth.
        Note(&m, bass, bar, 6 * s.stepSamples, c.root - 12 + 12, 0.22f, 0);
        Note(&m, bass, bar + 8 * s.stepSamples, 5 * s.stepSamples, c.root + 7 - 12 + 12, 0.18f, 0);
        Note(&m, bass, bar + 14 * s.stepSamples, 2 * s.stepSamples, c.root + 12, 0.14f, 0);
        if (b >= 4) {
            Kick(&m, bar, 0.5f);
            Kick(&m, bar + 8 * s.stepSamples, 0.42f);
            Snare(&m, bar + 4 * s.stepSamples, 0.22f, &drums);
            Snare(&m, bar + 12 * s.stepSamples, 0.24f, &drums);
            for (int e = 0; e < 8; ++e) Hat(&m, bar + static_cast<size_t>(e) * 2 * s.stepSamples, e % 2 ? 0.1f : 0.16f, 0.02, &drums);
        }
    }
    const std::vector<uint16_t> rhythms = {0x8888, 0x8A8A, 0x8808, 0xA0A0, 0x8282, 0x880A};
    // Sections of eight bars: A (bars 8-15), B (16-23), A again (24-31).
    const uint32_t seeds[3] = {0x11, 0x22, 0x11};
    for (int sec = 0; sec < 3; ++sec) {
        const int first = 8 + sec * 8;
        for (const MelodyNote& n : Melody(s.prog, first, 8, s.scale, s.keyRoot, 64, 81, seeds[sec], rhythms))
            Note(&m, lead, static_cast<size_t>(first * 16 + n.step) * s.stepSamples,
                 static_cast<size_t>(n.length) * s.stepSamples - s.stepSamples / 4, n.midi, 0.16f, -0.1f);
    }
    std::vector<float> all(m.l);
    all.insert(all.end(), m.r.begin(), m.r.end());
    float peak = 0;
    for (float v : all) peak = std::max(peak, std::fabs(v));
    for (size_t i = 0; i < m.size(); ++i) {
        m.l[i] *= 0.85f / peak;
        m.r[i] *= 0.85f / peak;
    }
    return StereoWav(m.l, m.r);
}

std::vector<uint8_t> BattleMusic() {
    // D minor, 150 beats a minute, 40 bars: driving bass in eighths, power-chord stabs,
    // busy drums and a fast lead from the fifth bar.
    Song s{2205, 40, {{38, true, 0}, {46, false, 0}, {48, false, 0}, {45, false, 0}},
           {0, 2, 3, 5, 7, 8, 10, 11}, 62};
    Mix m(s.stepSamples * 16 * static_cast<size_t>(s.bars));
    Rng drums(0xB7);
    const Voice stab{&SoftSaw(), 0.005, 0.12, 0.5, 0.12, 0};
    const Voice bass{&SoftSaw(), 0.004, 0.08, 0.6, 0.06, 0};
    const Voice lead{&Hollow(), 0.01, 0.1, 0.7, 0.15, 0.006f};
    const Voice pad{&Organ(), 0.2, 0.3, 0.6, 0.5, 0.003f};
    for (int b = 0; b < s.bars; ++b) {
        const Chord& c = s.prog[static_cast<size_t>(b) % s.prog.size()];
        const size_t bar = static_cast<size_t>(b) * 16 * s.stepSamples;
        for (int e = 0; e < 8; ++e) {
            const int octave = (e % 2) ? 12 : 0;
            Note(&m, bass, bar + static_cast<size_t>(e) * 2 * s.stepSamples, 2 * s.stepSamples - s.stepSamples / 3,
                 c.root - 12 + octave, 0.24f, 0);
        }
        // Power chord stabs: root and fifth on one, the "and" of two, and four.
        for (int st : {0, 6, 12}) {
            for (int iv : {0, 7, 12})
                Note(&m, stab, bar + static_cast<size_t>(st) * s.stepSamples, 2 * s.stepSamples, c.root + 12 + iv, 0.07f,
                     iv == 7 ? 0.35f : -0.35f);
        }
        if (b >= 20) {
            for (int t : ChordTones(c)) Note(&m, pad, bar, 16 * s.stepSamples, t + 24, 0.05f, 0.2f);
        }
        Kick(&m, bar, 0.6f);
        Kick(&m, bar + 6 * s.stepSamples, 0.5f);
        Kick(&m, bar + 8 * s.stepSamples, 0.55f);
        if (b % 4 == 3) Kick(&m, bar + 14 * s.stepSamples, 0.45f);
        Snare(&m, bar + 4 * s.stepSamples, 0.35f, &drums);
        Snare(&m, bar + 12 * s.stepSamples, 0.38f, &drums);
        if (b % 8 == 7)
            for (int st : {13, 14, 15}) Snare(&m, bar + static_cast<size_t>(st) * s.stepSamples, 0.2f, &drums);
        for (int st = 0; st < 16; ++st)
            Hat(&m, bar + static_cast<size_t>(st) * s.stepSamples, st % 4 == 2 ? 0.16f : 0.08f, 0.015, &drums);
        if (b % 8 == 0) Hat(&m, bar, 0.35f, 0.25, &drums);  // crash at each section
    }
    const std::vector<uint16_t> rhythms = {0xAAAA, 0xA8A8, 0xAEAA, 0x8AAB, 0xBABA, 0xA2A2};
    const uint32_t seeds[4] = {0x31, 0x32, 0x31, 0x34};
    for (int sec = 0; sec < 4; ++sec) {
        const int first = 4 + sec * 9;
        const int bars = std::min(8, s.bars - first);
        for (const MelodyNote& n : Melody(s.prog, first, bars, s.scale, s.keyRoot, 62, 86, seeds[sec], rhythms))
            Note(&m, lead, static_cast<size_t>(first * 16 + n.step) * s.stepSamples,
                 static_cast<size_t>(n.length) * s.stepSamples - s.stepSamples / 4, n.midi, 0.14f, 0.05f);
    }
    float peak = 0;
    for (size_t i = 0; i < m.size(); ++i) peak = std::max({peak, std::fabs(m.l[i]), std::fabs(m.r[i])});
    for (size_t i = 0; i < m.size(); ++i) {
        m.l[i] *= 0.85f / peak;
        m.r[i] *= 0.85f / peak;
    }
    return StereoWav(m.l, m.r);
}

}  // namespace

void GenerateSounds(Context& ctx) {
    WarmTables();
    ctx.WriteFile("se/NoSound.wav", MonoWav(Silence(1.0)));
    ctx.WriteFile("se/Kursor3.wav", MonoWav(CursorClick()));
    ctx.WriteFile("se/MissionSuccess.wav", MonoWav(SuccessJingle()));
    ctx.WriteFile("se/MissionFailure.wav", MonoWav(FailureJingle()));
    ctx.WriteFile("se/lockon4.wav", MonoWav(LockTone()));
    ctx.WriteFile("se/melockon.wav", MonoWav(WarningTone()));
    ctx.WriteFile("se/bombM3_4.wav", MonoWav(Explosion(2.6, 0.9f, 0.35f, 0xB0B)));
    ctx.WriteFile("se/mssl3.wav", MonoWav(MissileBlast()));
    ctx.WriteFile("se/se_engine001.wav", MonoWav(EngineLoop()));
    ctx.WriteFile("se/se_air001.wav", MonoWav(AirLoop()));
    // The two tracks take most of the time: each on a thread of its own.
    std::thread menu([&ctx] { ctx.WriteFile("se/MenuBGM001.wav", MenuMusic()); });
    ctx.WriteFile("se/stage01.wav", BattleMusic());
    menu.join();
}

}  // namespace assetgen
