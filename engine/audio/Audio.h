// Audio clips, sources and the listener's master volume.
//
//   auto* music = obj->AddComponent<AudioSource>();
//   music->clip = track;
//   music->loop = true;
//   music->Play();                 // isPlaying() until Stop() (or the clip's end)
//   effects->PlayOneShot(click);   // on top of whatever plays; not counted
//
// Sound is mixed on the main thread, once a frame, by the AudioSystem
// (engine/audio/AudioSystem.h): every source advances by the frame's real
// (unscaled) length at 48 kHz whether anyone hears it or not. A sound
// device, when one is open, only receives the mixed samples; so a source's
// state (isPlaying, time) is the same with a sound card, with SDL's dummy
// driver and with no device at all, and headless runs and tests see exactly
// what a player would hear.
//
// Rules worth knowing:
//  - Play() starts `clip` from its beginning (again, if it plays). A source
//    counts as playing until the clip ends, or until Stop() when it loops.
//  - PlayOneShot() plays a clip once on top, without touching `clip`; up to
//    kMaxOneShots overlap per source (a further one replaces the oldest).
//  - Stop() ends the clip started by Play() and the source's one-shots.
//  - `mute` silences the source but its clips keep running; `volume` (0..1)
//    applies to the Play clip and the one-shots alike and may change every
//    frame (the mixer ramps to the new value over the frame, so a fade is
//    smooth).
//  - A source that is disabled or on an inactive object stops, and ignores
//    Play() and PlayOneShot() until it is active again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace dash {

/// PCM samples as floats in -1..1, mono or stereo (interleaved L R).
struct AudioClip {
    std::string name;
    float length = 1;            ///< seconds; frames / frequency for clips with samples
    std::vector<float> samples;  ///< may be empty: a silent clip of `length`
    int frequency = 22050;       ///< sample frames per second
    int channels = 1;            ///< 1 or 2

    int64_t frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
};
using ClipRef = std::shared_ptr<const AudioClip>;

/// A silent clip of the given length (tests, stand-ins).
ClipRef MakeClip(std::string name, float lengthSeconds);
/// A clip of these samples (interleaved when stereo); its length follows from them.
ClipRef MakeClip(std::string name, std::vector<float> samples, int frequency, int channels = 1);

class AudioSystem;

/// One clip playing on a source, at a place counted in output frames (48 kHz).
struct AudioVoice {
    ClipRef clip;
    int64_t position = 0;  ///< output frames since the clip's start (wrapped when looping)
    float volumeScale = 1;
};

class AudioSource : public Component {
public:
    static constexpr int kMaxOneShots = 16;

    ClipRef clip;
    float volume = 1;  ///< 0..1; values outside are held to it when mixed
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;

    ~AudioSource() override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Starts `clip` from its beginning; nothing without a clip.
    void Play();
    void Stop();
    /// Plays `oneShot` once on top, at volume × volumeScale.
    void PlayOneShot(ClipRef oneShot, float volumeScale = 1);
    /// True from Play() until the clip ends (a looping clip: until Stop()).
    bool isPlaying() const;
    /// Seconds into the clip started by Play(); 0 when it does not play.
    float time() const;
    /// One-shots started on this source so far.
    int oneShotCount() const { return oneShotsStarted_; }
    /// One-shots sounding now.
    int oneShotsPlaying() const { return static_cast<int>(oneShots_.size()); }

private:
    friend class AudioSystem;
    /// Joins the mixer (once); false when the source may not sound now.
    bool Attach();

    AudioSystem* system_ = nullptr;
    bool playing_ = false;
    AudioVoice main_;
    std::vector<AudioVoice> oneShots_;
    int oneShotsStarted_ = 0;
    float mixedGain_ = -1;  // the gain the last mixed frame ended at; < 0 for none yet
};

/// The master volume of everything heard.
class AudioListener {
public:
    static float volume() { return volume_; }
    /// Held to 0..1 (NaN reads as 0).
    static void SetVolume(float v) { volume_ = v > 0 ? (v < 1 ? v : 1) : 0; }

private:
    static inline float volume_ = 1;
};

}  // namespace dash
