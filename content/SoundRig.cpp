/*
 * Creates the switcher at the scene's root and parents the music and effects players to it. The
 * music player gets its clips from the sound bank here, while the effects player gets none.
 */
#include "content/SoundRig.h"

#include "content/sounds/SoundBank.h"
#include "engine/audio/Audio.h"
#include "game/audio/BGMController.h"
#include "game/audio/SoundController.h"
#include "game/match/SceneController.h"

namespace dash {

void AddSoundRig(Scene& scene) {
    GameObject* switcher = scene.CreateObject("SceneController");
    switcher->AddComponent<SceneController>();

    GameObject* music = scene.CreateObject("BGMController", &switcher->transform());
    // Each player has an audio source of its own, so looping and the 0.6 volume apply to music
    // alone.
    auto* musicSource = music->AddComponent<AudioSource>();
    musicSource->loop = true;
    musicSource->volume = 0.6f;
    auto* bgm = music->AddComponent<BGMController>();
    bgm->bgmLoading = sounds::LoadingMusic();
    bgm->bgmMenu = sounds::MenuMusic();
    bgm->bgmWin = sounds::WinMusic();
    bgm->bgmLose = sounds::LoseMusic();
    bgm->bgmPlay = sounds::PlayMusic();

    GameObject* effects = scene.CreateObject("SoundController", &switcher->transform());
    effects->AddComponent<AudioSource>();
    effects->AddComponent<SoundController>();
}

}  // namespace dash
