// The mixer: every audio source of the loaded scenes, summed into stereo
// float frames at 48 kHz, once a frame on the main thread.
//
//   Engine::Get().System<AudioSystem>().OpenDevice();  // the windowed loop
//
// The mixer's clock is the engine's real (unscaled) time: at the start of
// each frame it advances every source by the frame's length in output
// frames (800 at 1/60 s). Sources advance whether or not an output takes
// the samples, so the state of each source never depends on a device.
// The samples themselves are made only while an output is attached: the
// sound device (OpenDevice) or a test's capture (SetOutput).
//
// A frame longer than kMaxMixSeconds (a stall, a debugger) advances the
// sources by all of it but mixes only its last kMaxMixSeconds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace dash {

/// Takes mixed frames: interleaved stereo floats, nominally -1..1.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Write(const float* interleaved, int frames) = 0;
};

class AudioDevice;

class AudioSystem : public EngineSystem {
public:
    static constexpr int kSampleRate = 48000;  ///< output frames per second
    static constexpr int kChannels = 2;
    static constexpr double kMaxMixSeconds = 0.25;
    static constexpr int kMaxMixFrames = static_cast<int>(kSampleRate * kMaxMixSeconds);

    AudioSystem();
    ~AudioSystem() override;

    /// First in the frame: the sounds of the last frame are heard over this one.
    int Priority() const override { return -200; }
    void BeginFrame() override;

    /// Opens the sound device: the system's default, else SDL's dummy driver
    /// (with one log line saying why). False, with a log line, when not even
    /// the dummy driver opens; the mixer runs on without a device then.
    bool OpenDevice();
    void CloseDevice();
    /// Name of the open device's driver ("alsa", "dummy", ...); empty when none.
    std::string deviceDriver() const;
    /// An output that takes every mixed frame besides the device (tests);
    /// nullptr to remove it. Not owned.
    void SetOutput(AudioOutput* output) { capture_ = output; }

    /// Output frames the mixer has advanced since it was made.
    int64_t mixedFrames() const { return clock_; }
    /// Sources joined to the mixer now.
    int sourceCount() const { return static_cast<int>(sources_.size()); }

    /// Mixes `frames` output frames of `source` from its current place into
    /// `out` (added to what is there), ramping its gain from the last frame's.
    /// Does not advance it. Exposed for tests of the mixing itself.
    static void MixSource(AudioSource& source, int frames, float* out);
    /// Advances `source` by `frames` output frames, ending what runs out.
    static void Advance(AudioSource& source, int64_t frames);
    /// Adds `frames` output frames of one voice, from its place, to `out`, the
    /// gain ramping from `fromGain` to `toGain`; a looping voice wraps.
    static void MixVoice(const AudioVoice& voice, bool loop, int frames, float fromGain,
                         float toGain, float* out);

private:
    friend class AudioSource;
    void Join(AudioSource& s);
    void Leave(AudioSource& s);

    std::vector<AudioSource*> sources_;
    std::vector<float> buffer_;  // kMaxMixFrames stereo frames, made with the first output
    std::unique_ptr<AudioDevice> device_;
    AudioOutput* capture_ = nullptr;
    double startRealtime_ = 0;  // the engine's real time when the mixer was made
    int64_t clock_ = 0;
};

/// Output frames a clip runs for (its length at 48 kHz).
int64_t ClipEndFrame(const AudioClip& clip);

}  // namespace dash
