/*
 * Awake builds a table of the four fixed tracks in the order of Clip's values; PlayBGM takes its
 * track from there, or draws one from the play tracks, and hands it to the audio source.
 */
#include "game/audio/BGMController.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SingleInstance.h"

namespace dash {

void BGMController::Awake() {
    audioSource = gameObject().GetComponent<AudioSource>();
    PublishNewest(instance, this);
    listClips.reserve(5);
    listClips = {bgmLoading, bgmMenu, bgmWin, bgmLose};
}

void BGMController::PlayBGM(Clip clip) {
    AudioSource* source = audioSource.Get();
    if (!source) return;
    source->Stop();
    int index = static_cast<int>(clip);
    ClipRef chosen;
    if (index < 4)
        chosen = listClips[index];
    else if (!bgmPlay.empty())
        chosen = bgmPlay[Random::Range(0, static_cast<int>(bgmPlay.size()))];
    // The old track is already stopped here, so a missing one leaves silence.
    if (!chosen) {
        Log::Info("BGMController: no track for clip {}", index);
        return;
    }
    source->clip = chosen;
    source->Play();
}

void BGMController::Mute(bool flg) {
    if (AudioSource* s = audioSource.Get()) s->mute = flg;
}

}  // namespace dash
