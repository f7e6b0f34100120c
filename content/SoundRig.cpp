#include "content/SoundRig.h"

#include "engine/audio/Audio.h"
#include "game/audio/BGMController.h"
#include "game/audio/SoundController.h"
#include "game/match/SceneController.h"

namespace dash {

void AddSoundRig(Scene& scene) {
    GameObject* switcher = scene.CreateObject("SceneController");
    switcher->AddComponent<SceneController>();

    GameObject* music = scene.CreateObject("BGMController", &switcher->transform());
    auto* musicSource = music->AddComponent<AudioSource>();
    musicSource->loop = true;
    musicSource->volume = 0.6f;
    auto* bgm = music->AddComponent<BGMController>();
    bgm->bgmLoading = MakeClip("bgm_loading", 30);
    bgm->bgmMenu = MakeClip("bgm_menu", 60);
    bgm->bgmWin = MakeClip("bgm_win", 8);
    bgm->bgmLose = MakeClip("bgm_lose", 8);
    bgm->bgmPlay = {MakeClip("bgm_play_a", 95), MakeClip("bgm_play_b", 95),
                    MakeClip("bgm_play_c", 95)};

    GameObject* effects = scene.CreateObject("SoundController", &switcher->transform());
    effects->AddComponent<AudioSource>();
    effects->AddComponent<SoundController>();
}

}  // namespace dash
