/*
 * Runs the mixer on a clock counted in output frames. BeginFrame turns the real time passed into a
 * number of frames, then has MixSource add each joined source to a shared buffer and Advance move
 * it on by the same amount. With no output attached, only Advance runs. Gains ramp from the value
 * kept in the source since its last mixed frame, and the finished sum is clamped before it goes to
 * the outputs.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Time.h"

namespace dash {

namespace {

/// Clips played faster than this are treated as silent (no index overflow).
constexpr int kMaxClipFrequency = 1'000'000;
/// Clips longer than this (seconds) are held to it.
constexpr double kMaxClipSeconds = 24.0 * 3600;

float Gain(const AudioSource& s) {
    if (s.mute) return 0;
    float v = s.volume > 0 ? (s.volume < 1 ? s.volume : 1) : 0;  // NaN reads as 0
    return v * AudioListener::volume();
}

}  // namespace

// Half a second gives 24000. A NaN, zero or negative length gives 0, which callers take as a clip
// that is over at once.
int64_t ClipEndFrame(const AudioClip& clip) {
    const double seconds = clip.length;
    if (!(seconds > 0)) return 0;
    return std::llround(std::min(seconds, kMaxClipSeconds) * AudioSystem::kSampleRate);
}

AudioSystem::AudioSystem() : startRealtime_(Time::realtimeSinceStartup()) {}

AudioSystem::~AudioSystem() {
    // Sources still joined (none, when the engine goes in order) forget the mixer.
    for (AudioSource* s : sources_) s->system_ = nullptr;
}

void AudioSystem::Join(AudioSource& s) {
    sources_.push_back(&s);
}

// Fills the gap with the last entry, since the order of sources does not matter to a sum. A source
// that is not in the list is ignored.
void AudioSystem::Leave(AudioSource& s) {
    auto it = std::find(sources_.begin(), sources_.end(), &s);
    if (it == sources_.end()) return;
    *it = sources_.back();
    sources_.pop_back();
}

bool AudioSystem::OpenDevice() {
    if (!device_) device_ = AudioDevice::Open(kSampleRate, kChannels);
    return device_ != nullptr;
}

void AudioSystem::CloseDevice() {
    device_.reset();
}

std::string AudioSystem::deviceDriver() const {
    return device_ ? device_->driver() : std::string();
}

void AudioSystem::Advance(AudioSource& s, int64_t frames) {
    if (s.playing_) {
        const int64_t end = ClipEndFrame(*s.main_.clip);
        s.main_.position += frames;
        if (s.main_.position >= end) {
            if (s.loop && end > 0) {
                // Keeps the overshoot so the loop stays in time: with an end of 24000, a position
                // of 23900 advanced by 800 wraps to 700.
                s.main_.position %= end;
            } else {
                s.playing_ = false;
                s.main_.clip.reset();
                s.main_.position = 0;
            }
        }
    }
    auto over = [frames](AudioVoice& v) {
        v.position += frames;
        if (v.position < ClipEndFrame(*v.clip)) return false;
        v.clip.reset();
        return true;
    };
    // The predicate also moves each voice, which works because std::remove_if applies it exactly
    // once per element; the survivors keep their order.
    s.oneShots_.erase(std::remove_if(s.oneShots_.begin(), s.oneShots_.end(), over),
                      s.oneShots_.end());
    if (!s.playing_ && s.oneShots_.empty()) s.mixedGain_ = -1;
}

void AudioSystem::MixVoice(const AudioVoice& voice, bool loop, int frames, float g0, float g1,
                           float* out) {
    const AudioClip& c = *voice.clip;
    const int64_t clipFrames = c.frames();
    const int64_t end = ClipEndFrame(c);
    if (clipFrames == 0 || end <= 0 || c.frequency > kMaxClipFrequency) return;
    const int ch = c.channels == 2 ? 2 : 1;
    const float* s = c.samples.data();
    const double ratio = static_cast<double>(c.frequency) / AudioSystem::kSampleRate;
    const float span = (g1 - g0) / static_cast<float>(frames);
    int64_t p = voice.position;
    for (int i = 0; i < frames; ++i, ++p) {
        // The ramp leaves out the starting gain and lands exactly on the final one: from 0 to 1
        // over 4 frames it gives 0.25, 0.5, 0.75, 1. The next frame can then go on from there
        // without a step.
        const float g = i + 1 == frames ? g1 : g0 + span * static_cast<float>(i + 1);
        if (p >= end) {
            if (!loop) break;
            p %= end;
        }
        // Resamples by linear blending: at 22050 Hz, output frame 100 falls at 45.9375, so clip
        // frames 45 and 46 are blended with 0.9375 of the way toward 46.
        const double at = static_cast<double>(p) * ratio;
        const auto i0 = static_cast<int64_t>(at);
        if (i0 >= clipFrames) continue;  // a length beyond the samples is silence
        const float f = static_cast<float>(at - static_cast<double>(i0));
        int64_t i1 = i0 + 1;
        // Past the last clip frame a loop blends toward its first one, while a single play holds
        // the last.
        if (i1 >= clipFrames) i1 = loop ? 0 : i0;
        const float l = s[i0 * ch] + (s[i1 * ch] - s[i0 * ch]) * f;
        const float r = ch == 2 ? s[i0 * 2 + 1] + (s[i1 * 2 + 1] - s[i0 * 2 + 1]) * f : l;
        out[2 * i] += l * g;
        out[2 * i + 1] += r * g;
    }
}

void AudioSystem::MixSource(AudioSource& s, int frames, float* out) {
    if (frames <= 0) return;
    const float target = Gain(s);
    const float from = s.mixedGain_ < 0 ? target : s.mixedGain_;
    // Stored before the early return, so a muted source records 0 and fades in over one frame when
    // unmuted.
    s.mixedGain_ = target;
    if (from == 0 && target == 0) return;
    if (s.playing_) MixVoice(s.main_, s.loop, frames, from, target, out);
    for (const AudioVoice& v : s.oneShots_)
        MixVoice(v, false, frames, from * v.volumeScale, target * v.volumeScale, out);
}

void AudioSystem::BeginFrame() {
    const double elapsed = Time::realtimeSinceStartup() - startRealtime_;
    // Rounds the total time, not each frame's share, so rounding errors do not add up: at 144
    // frames a second the steps run 333, 334, 333 and reach 1000 after three.
    const auto now = static_cast<int64_t>(std::llround(elapsed * kSampleRate));
    int64_t frames = now - clock_;
    if (frames <= 0) return;
    clock_ = now;
    if (!device_ && !capture_) {
        for (AudioSource* s : sources_) Advance(*s, frames);
        return;
    }
    // After a stall of 1 s, which is 48000 frames, the sources skip 36000 unheard and the last
    // 12000 are mixed.
    if (frames > kMaxMixFrames) {
        for (AudioSource* s : sources_) Advance(*s, frames - kMaxMixFrames);
        frames = kMaxMixFrames;
    }
    const int n = static_cast<int>(frames);
    if (buffer_.empty()) buffer_.resize(static_cast<size_t>(kMaxMixFrames) * kChannels);
    std::fill_n(buffer_.begin(), n * kChannels, 0.0f);
    float* out = buffer_.data();
    for (AudioSource* s : sources_) {
        MixSource(*s, n, out);
        // Must follow the mixing, which reads the position at the start of the frame; advancing
        // first would also drop voices that end within it, unheard.
        Advance(*s, n);
    }
    for (int i = 0; i < n * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    if (device_) device_->Write(out, n);
    if (capture_) capture_->Write(out, n);
}

}  // namespace dash
