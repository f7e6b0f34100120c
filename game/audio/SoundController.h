// The effect player: interface and button sounds, replacing the current
// effect (Play, waited for by the scene switcher) or on top (PlayOneShot).
#pragma once

#include "engine/audio/Audio.h"

namespace dash {

class SoundController : public Component {
public:
    static inline Handle<SoundController> instance;
    Handle<AudioSource> audioSource;

    void Awake() override;
    void Play(const ClipRef& clip);
    void PlayOneShot(const ClipRef& clip);
};

}  // namespace dash
