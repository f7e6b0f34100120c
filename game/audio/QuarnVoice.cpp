/*
 * Plays the list entry at the Clip number as a one-shot on the audio source found in Awake.
 */
#include "game/audio/QuarnVoice.h"

#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"

namespace dash {

void QuarnVoice::Awake() {
    PublishNewest(instance, this);
    audioSource = gameObject().GetComponent<AudioSource>();
}

void QuarnVoice::Voice(Clip clip) {
    size_t index = static_cast<size_t>(clip);
    AudioSource* s = audioSource.Get();
    // The cast to size_t makes a negative number huge, so the upper bound rejects it too.
    if (!s || index >= clips.size()) {
        Log::Info("QuarnVoice: no voice line {}", static_cast<int>(clip));
        return;
    }
    s->PlayOneShot(clips[index]);
}

}  // namespace dash
