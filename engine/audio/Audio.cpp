/*
 * Builds clips and holds the playback state of a source; no sound is mixed here. Play and
 * PlayOneShot go through Attach, which joins the source to the AudioSystem on first need, and set
 * up voices at position 0. From then on the mixer, a friend class, moves those positions and ends
 * the voices.
 */
#include "engine/audio/Audio.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace dash {

ClipRef MakeClip(std::string name, float lengthSeconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->length = lengthSeconds;
    return c;
}

ClipRef MakeClip(std::string name, std::vector<float> samples, int frequency, int channels) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->channels = channels == 2 ? 2 : 1;
    c->frequency = frequency > 0 ? frequency : 1;
    c->samples = std::move(samples);
    // Cuts a partial last frame, so that a stereo right sample is there for each left one: 5
    // stereo samples become 4, which is 2 frames.
    c->samples.resize(c->samples.size() - c->samples.size() % c->channels);
    for (float& v : c->samples)
        if (!std::isfinite(v)) v = 0;
    c->length = static_cast<float>(static_cast<double>(c->frames()) / c->frequency);
    return c;
}

AudioSource::~AudioSource() {
    if (system_) system_->Leave(*this);
}

void AudioSource::Awake() {
    Attach();
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
    if (system_) system_->Leave(*this);
    // Once out of the mixer's list, the source is no longer told when the mixer goes, so a pointer
    // kept here could dangle by the time the destructor tests it.
    system_ = nullptr;
}

bool AudioSource::Attach() {
    if (destroyed() || !isActiveAndEnabled()) return false;
    if (!system_ && Engine::Exists()) {
        system_ = &Engine::Get().System<AudioSystem>();
        system_->Join(*this);
    }
    return system_ != nullptr;
}

void AudioSource::Play() {
    if (!clip || !Attach()) return;
    // A source starting from silence forgets its old gain and begins at the current one; if
    // something still sounds, the running ramp is kept to avoid a jump.
    if (!playing_ && oneShots_.empty()) mixedGain_ = -1;
    main_ = AudioVoice{clip, 0, 1};
    playing_ = ClipEndFrame(*clip) > 0;  // a clip of no length is over at once
    if (!playing_) main_.clip.reset();
}

void AudioSource::Stop() {
    playing_ = false;
    main_.clip.reset();
    main_.position = 0;
    oneShots_.clear();  // keeps its room: no allocation at the next one-shot
}

void AudioSource::PlayOneShot(ClipRef oneShot, float volumeScale) {
    if (!oneShot || !Attach()) return;
    ++oneShotsStarted_;
    if (ClipEndFrame(*oneShot) <= 0) return;
    if (!playing_ && oneShots_.empty()) mixedGain_ = -1;
    if (oneShots_.capacity() == 0) oneShots_.reserve(4);
    // Voices stay in the order they started, so the front one is the oldest.
    if (static_cast<int>(oneShots_.size()) >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    oneShots_.push_back(AudioVoice{std::move(oneShot), 0, volumeScale > 0 ? volumeScale : 0});
}

bool AudioSource::isPlaying() const {
    return playing_;
}

float AudioSource::time() const {
    return playing_
               ? static_cast<float>(static_cast<double>(main_.position) / AudioSystem::kSampleRate)
               : 0.0f;
}

}  // namespace dash
