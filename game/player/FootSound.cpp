/*
 * Finds a landing by comparing the motor's ground flag with the copy kept from the frame before,
 * and turns an animation message into a footstep. Without an audio source both sounds are skipped.
 */
#include "game/player/FootSound.h"

#include "game/player/PlayerCharacter.h"

namespace dash {

void FootSound::Start() {
    audio_ = gameObject().GetComponent<AudioSource>();
    character_ = gameObject().GetComponent<PlayerCharacter>();
    previousOnGoundStatus = true;
}

void FootSound::Update() {
    if (!CompareTag("Player")) return;
    PlayerCharacter* character = character_.Get();
    if (!character) return;
    if (!previousOnGoundStatus && character->onGround)
        if (AudioSource* audio = audio_.Get()) audio->PlayOneShot(clipFootLanding);
    // Stored after the test: stored before it, the two flags would always agree.
    previousOnGoundStatus = character->onGround;
}

void FootSound::PlaySoundFootStep() {
    if (AudioSource* audio = audio_.Get()) audio->PlayOneShot(clipFootstep);
}

bool FootSound::HandleMessage(std::string_view message, const MessageArg&) {
    if (message != "PlaySoundFootStep") return false;
    PlaySoundFootStep();
    return true;
}

}  // namespace dash
