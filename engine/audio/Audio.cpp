#include "engine/audio/Audio.h"

#include "engine/core/Time.h"

namespace dash {

ClipRef MakeClip(std::string name, float lengthSeconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->length = lengthSeconds;
    return c;
}

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    if (!clip) return;
    playing_ = true;
    startedAt_ = Time::realtimeSinceStartup();
}

void AudioSource::Stop() {
    playing_ = false;
}

void AudioSource::PlayOneShot(ClipRef oneShot, float volumeScale) {
    if (oneShot) ++oneShots_;
}

float AudioSource::time() const {
    return playing_ ? static_cast<float>(Time::realtimeSinceStartup() - startedAt_) : 0.0f;
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    return loop || Time::realtimeSinceStartup() - startedAt_ < clip->length;
}

}  // namespace dash
