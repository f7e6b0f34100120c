// Audio clips and sources. The state (playing, volume, mute) is exact
// without a sound device; a mixer plays it on one when there is one.
//
// A source counts as playing after Play() until its clip ends (looping
// clips until Stop()); one-shots play on top and are not counted.
// Clip lengths are seconds of real (unscaled) time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace dash {

struct AudioClip {
    std::string name;
    float length = 1;            ///< seconds
    std::vector<float> samples;  ///< mono, at `frequency`; may be empty
    int frequency = 22050;
};
using ClipRef = std::shared_ptr<const AudioClip>;

/// Makes a silent clip of the given length (stand-in until art exists).
ClipRef MakeClip(std::string name, float lengthSeconds);

class AudioSource : public Component {
public:
    ClipRef clip;
    float volume = 1;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;

    void Awake() override;
    void Play();
    void Stop();
    void PlayOneShot(ClipRef oneShot, float volumeScale = 1);
    bool isPlaying() const;
    /// Seconds into the clip started by Play().
    float time() const;
    int oneShotCount() const { return oneShots_; }

private:
    bool playing_ = false;
    double startedAt_ = 0;
    int oneShots_ = 0;
};

/// The master volume of everything heard.
class AudioListener {
public:
    static float volume() { return volume_; }
    static void SetVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

private:
    static inline float volume_ = 1;
};

}  // namespace dash
