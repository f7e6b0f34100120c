/*
 * Renders notes and drums by adding samples into a Track's buffer, which Loop or Whole then copies
 * out. Add runs each sample through an oscillator shape, a one-pole low-pass filter and an
 * envelope; the drums use their own decaying sines and noise. All noise in a track comes from one
 * generator, so the order of the calls that draw from it affects the result. Sums are not clipped
 * while mixing, and Normalize sets the final level.
 */
#include "content/sounds/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dash::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

constexpr int kSineTableSize = 4096;

/// sin(2 pi p) for p in [0, 1), from a table: the synthesiser's hot spot.
float TableSine(float p) {
    // The extra last entry lets the interpolation read table[i + 1] when i is 4095. For p = 0.3
    // the position is 1228.8, so the result lies 0.8 of the way from entry 1228 to entry 1229.
    static const std::array<float, kSineTableSize + 1> table = [] {
        std::array<float, kSineTableSize + 1> t{};
        for (int i = 0; i <= kSineTableSize; ++i)
            t[i] = static_cast<float>(std::sin(kTwoPi * i / kSineTableSize));
        return t;
    }();
    const float at = p * kSineTableSize;
    const int i = static_cast<int>(at);
    const float f = at - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

/// One cycle's shape at phase p in [0, 1).
float Shape(Wave wave, float p, float noise) {
    switch (wave) {
        case Wave::Sine:
            return TableSine(p);
        case Wave::Triangle:
            return p < 0.5f ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Square:
            return p < 0.5f ? 1.0f : -1.0f;
        case Wave::Pulse25:
            return p < 0.25f ? 1.0f : -1.0f;
        case Wave::Saw:
            return 2 * p - 1;
        case Wave::Noise:
            return noise;
    }
    return 0;
}

/// An envelope with its reciprocals worked out once per note.
struct Shaper {
    // Members are initialised in the order they are declared, and Held reads attack, decay and
    // sustain, so heldLevel must stay declared after them.
    explicit Shaper(const Envelope& e, double hold)
        : attack(e.attack),
          decay(e.decay),
          sustain(e.sustain),
          hold(static_cast<float>(hold)),
          release(e.release),
          heldLevel(Held(static_cast<float>(hold))) {}

    /// The envelope while held, `t` seconds after the note began.
    float Held(float t) const {
        // With a zero attack or decay the comparison fails first, so neither division can be by
        // zero. With attack 0.003, decay 0.15 and sustain 0.3, t = 0.078 gives 1 - 0.7 * 0.5 =
        // 0.65.
        if (t < attack) return t / attack;
        const float d = t - attack;
        if (d < decay) return 1 - (1 - sustain) * d / decay;
        return sustain;
    }
    float Level(float t) const {
        if (t < hold) return Held(t);
        const float r = t - hold;  // released from wherever the hold left it
        return r < release ? heldLevel * (1 - r / release) : 0.0f;
    }

    float attack, decay, sustain, hold, release, heldLevel;
};

size_t Frames(double seconds) {
    // Negative times become frame 0, so a note can't begin before the buffer.
    return seconds > 0 ? static_cast<size_t>(std::llround(seconds * kRate)) : 0;
}

/// exp(-1 / (seconds * kRate)): a decay by e every `seconds`, applied per sample.
float DecayPerSample(double seconds) {
    return static_cast<float>(std::exp(-1.0 / (seconds * kRate)));
}

}  // namespace

float Midi(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// The generator would stay at zero for ever if it started there, so the lowest bit is forced on;
// an even seed thus sounds the same as the odd one after it.
Track::Track(double seconds, uint32_t noiseSeed)
    : samples_(Frames(seconds), 0.0f), loopFrames_(samples_.size()), noise_(noiseSeed | 1u) {}

float Track::Noise() {
    // xorshift32: cheap, and the same on every machine.
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    return static_cast<float>(noise_) / 2147483648.0f - 1.0f;
}

// Only ever lengthens the buffer and leaves loopFrames_ alone, which is how Loop can tell the
// ringing tail from the loop proper.
void Track::Grow(size_t frames) {
    if (samples_.size() < frames) samples_.resize(frames, 0.0f);
}

void Track::Add(const Note& n) {
    const size_t first = Frames(n.start);
    const size_t count = Frames(n.length + n.env.release);
    Grow(first + count);
    const float endHz = n.endHz > 0 ? n.endHz : n.hz;
    // Share of the distance to the raw sample covered at each step: a 900 Hz cut-off gives about
    // 0.21, and 1 passes the sample through unchanged.
    const float filter =
        n.lowpass > 0 ? static_cast<float>(1 - std::exp(-kTwoPi * n.lowpass / kRate)) : 1.0f;
    const Shaper envelope(n.env, n.length);
    const float invHold = n.length > 0 ? static_cast<float>(1 / n.length) : 0.0f;
    constexpr float kDt = 1.0f / kRate;
    // Taken after Grow, since resizing may move the samples.
    float* out = samples_.data() + first;
    float phase = 0;
    float smooth = 0;
    float vibratoFactor = 1;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) * kDt;
        // Linear in Hz, and held at 1 through the release: 280 to 900 Hz is at 590 Hz halfway
        // through the hold.
        const float glide = n.length > 0 ? std::min(t * invHold, 1.0f) : 1.0f;
        float hz = n.hz + (endHz - n.hz) * glide;
        // The vibrato moves slowly: its factor is worked out every 64 samples.
        if (n.vibrato > 0 && (i & 63) == 0) {
            const float lfo = 5.5f * t;
            // Dividing by 12 turns semitones into octaves for exp2; a depth of 0.12 moves the
            // pitch by at most a factor of 2^0.01, about 0.7 %.
            vibratoFactor = std::exp2(n.vibrato * TableSine(lfo - std::floor(lfo)) / 12);
        }
        hz *= vibratoFactor;
        phase += hz * kDt;
        while (phase >= 1) phase -= 1;
        // Noise() is called for noise notes alone, so adding a tonal note does not change the
        // noise that follows.
        const float raw = Shape(n.wave, phase, n.wave == Wave::Noise ? Noise() : 0.0f);
        smooth += filter * (raw - smooth);
        out[i] += smooth * n.volume * envelope.Level(t);
    }
}

void Track::Kick(double at, float volume) {
    const size_t first = Frames(at);
    const size_t count = Frames(0.3);
    Grow(first + count);
    const float pitchDecay = DecayPerSample(0.03), levelDecay = DecayPerSample(0.08);
    float sweep = 1, env = 1, phase = 0;
    for (size_t i = 0; i < count; ++i) {
        // The pitch falls from 155 Hz towards 45 Hz; after 0.03 s the sweep is down to 1/e, giving
        // about 85 Hz.
        phase += (45 + 110 * sweep) / kRate;
        while (phase >= 1) phase -= 1;
        samples_[first + i] += volume * env * TableSine(phase);
        sweep *= pitchDecay;
        env *= levelDecay;
    }
}

void Track::Snare(double at, float volume) {
    const size_t first = Frames(at);
    const size_t count = Frames(0.25);
    Grow(first + count);
    // The tone fades faster than the noise, so the end of the hit is mostly hiss.
    const float toneDecay = DecayPerSample(0.04), noiseDecay = DecayPerSample(0.06);
    float toneEnv = 1, noiseEnv = 1, phase = 0, low = 0;
    for (size_t i = 0; i < count; ++i) {
        const float n = Noise();
        low += 0.5f * (n - low);  // takes the harshest top off the noise
        phase += 190.0f / kRate;
        while (phase >= 1) phase -= 1;
        samples_[first + i] += volume * (0.8f * low * noiseEnv + 0.5f * TableSine(phase) * toneEnv);
        toneEnv *= toneDecay;
        noiseEnv *= noiseDecay;
    }
}

void Track::Hat(double at, float volume, bool open) {
    const size_t first = Frames(at);
    const double decay = open ? 0.12 : 0.025;
    // Six decay times bring the level down to e^-6, about 0.25 %, before the cut: 0.72 s when
    // open, 0.15 s when closed.
    const size_t count = Frames(decay * 6);
    Grow(first + count);
    const float step = DecayPerSample(decay);
    float env = 1, low = 0;
    for (size_t i = 0; i < count; ++i) {
        const float n = Noise();
        low += 0.3f * (n - low);
        samples_[first + i] += volume * env * (n - low);  // the noise above the low part
        env *= step;
    }
}

std::vector<float> Track::Loop() const {
    std::vector<float> loop(samples_.begin(), samples_.begin() + loopFrames_);
    // Also keeps the modulo below from dividing by zero on a zero-second track.
    if (loop.empty()) return loop;
    // The modulo lets a tail longer than the loop wrap more than once: in a 48000-frame loop,
    // frames 48100 and 96100 both land on frame 100.
    for (size_t i = loopFrames_; i < samples_.size(); ++i) loop[i % loopFrames_] += samples_[i];
    return loop;
}

std::vector<float> Track::Whole() const {
    return samples_;
}

void Normalize(std::vector<float>& samples, float peak) {
    float loudest = 0;
    for (float v : samples) loudest = std::max(loudest, std::abs(v));
    // Empty or silent input has no peak to divide by.
    if (loudest <= 0) return;
    const float scale = peak / loudest;
    for (float& v : samples) v *= scale;
}

}  // namespace dash::synth
