/*
 * Plays effects through the one audio source found in Awake; without that source, both play
 * methods do nothing.
 */
#include "game/audio/SoundController.h"

#include "engine/core/SingleInstance.h"

namespace dash {

void SoundController::Awake() {
    audioSource = gameObject().GetComponent<AudioSource>();
    PublishNewest(instance, this);
}

void SoundController::Play(const ClipRef& clip) {
    AudioSource* s = audioSource.Get();
    if (!s) return;
    s->Stop();
    s->clip = clip;
    s->Play();
}

void SoundController::PlayOneShot(const ClipRef& clip) {
    if (AudioSource* s = audioSource.Get()) s->PlayOneShot(clip);
}

}  // namespace dash
