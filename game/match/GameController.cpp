/*
 * Carries one run from set-up to its end. Start looks up the runner and the camera, then
 * ViewDidLoad prepares the scene and starts DoStart, which sets isPlaying after the wait. From
 * then on Update counts the clock down, until Win or Lose goes through End and GameOver clears the
 * flag again. The other controllers are reached through their `instance` handles, checked at each
 * use, so a scene without one of them still runs.
 */
#include "game/match/GameController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SingleInstance.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/audio/BGMController.h"
#include "game/audio/QuarnVoice.h"
#include "game/audio/SoundController.h"
#include "game/cameras/SimpleAutoCam.h"
#include "game/chasers/SpawnHunterController.h"
#include "game/match/CanvasController.h"
#include "game/match/SceneController.h"
#include "game/match/StoredSettings.h"
#include "game/player/SimpleJoystick.h"
#include "game/world/SpawnItemController.h"

namespace dash {

void GameController::Awake() {
    PublishNewest(instance, this);
    Application::SetTargetFrameRate(kFrameRateTarget);
}

void GameController::Start() {
    player = FindWithTag("Player");
    // Off and on again: the play scene's stick owns the two axes afresh.
    if (SimpleJoystick* stick = FindObjectOfType<SimpleJoystick>()) {
        stick->SetEnabled(false);
        stick->SetEnabled(true);
    }
    autoCam = FindObjectOfType<SimpleAutoCam>();
    ViewDidLoad();
}

// Shows the clock and the score as they stand and does not reset them; 90 and 0 come from the
// member initialisers. A fresh run therefore comes from reloading the scene, as DoRestart does.
void GameController::ViewDidLoad() {
    isPlaying = false;
    if (BGMController* bgm = BGMController::instance.Get()) bgm->PlayBGM(BGMController::Clip::Play);
    if (SpawnHunterController* hunters = SpawnHunterController::instance.Get())
        hunters->InitSpawn();
    if (SpawnItemController* items = SpawnItemController::instance.Get()) items->InitSpawn();
    if (CanvasController* hud = CanvasController::instance.Get()) {
        hud->ShowTimeLeft(timeLeft);
        hud->ShowScore(score);
    }
    // Tilt is on only for a stored 0 (or none); a value that is not a number, or is
    // neither 0 nor 1, counts as 0.
    int tilt = PlayerPrefs::GetDecimal(kTiltSetting);
    // The stored value counts the toggles, not the truth of the setting: 0 is the first toggle,
    // "on", so the comparison turns 0 into true and 1 into false.
    if (SimpleAutoCam* cam = autoCam.Get()) cam->m_UseTilt = tilt == 0;
    StartSequence(DoStart());
}

// The raw camera and runner pointers are used only before the wait. The HUD and the voice are
// asked for after it, because an object can disappear during those 2.5 s.
Sequence GameController::DoStart() {
    SimpleAutoCam* cam = autoCam.Get();
    GameObject* runner = player.Get();
    if (cam && runner) {
        cam->transform().SetPositionAndRotation(runner->transform().position(),
                                                runner->transform().rotation());
        cam->transform().RotateAroundUp(180);
    }
    co_await WaitForSeconds(kStartWaitSeconds);
    if (CanvasController* hud = CanvasController::instance.Get()) hud->HidePanelStart();
    // Until this is set ReduceTime returns at once, so the start wait costs the player none of the
    // 90 seconds.
    isPlaying = true;
    if (QuarnVoice* voice = QuarnVoice::instance.Get()) voice->Voice(QuarnVoice::Clip::Fight);
}

void GameController::Update() {
    if (Input::GetKeyDown(Key::Escape)) DoMenu();
    // GetKey is true in every frame while R is held, so this can ask for many reloads;
    // SceneController drops those that come after its switch has begun.
    if (Input::GetKey(Key::R)) DoRestart();
    ReduceTime();
}

void GameController::ReduceTime() {
    if (!isPlaying) return;
    // Held at exactly 0: with 0.01 s left and a frame of 0.016 s the clock shows 0.0, not a
    // negative time, and the test below still ends the run.
    timeLeft = std::max(timeLeft - Time::deltaTime(), 0.0f);
    if (CanvasController* hud = CanvasController::instance.Get()) hud->ShowTimeLeft(timeLeft);
    // Comes after the HUD update, so the clock reads zero when the finish panel opens. Winning
    // clears isPlaying, so the next frame does not get here again.
    if (timeLeft <= 0) Win();
}

// Points that arrive during the start wait or after the end are dropped, so the score on the
// finish panel is the final one.
void GameController::AddScore(float amount) {
    if (!isPlaying) return;
    score += amount;
    if (CanvasController* hud = CanvasController::instance.Get()) hud->ShowScore(score);
}

void GameController::Win() {
    End("Win", BGMController::Clip::Win, "Clear!!", QuarnVoice::Clip::Clear);
}

void GameController::Lose() {
    End("Lose", BGMController::Clip::Lose, "Failed.", QuarnVoice::Clip::Failed);
}

// The shared ending of both outcomes. It does not test isPlaying itself: ReduceTime does so before
// Win, and Lose counts on its caller. A second call would play the music, the voice and the panel
// again.
void GameController::End(std::string_view trigger, BGMController::Clip music,
                         std::string_view message, QuarnVoice::Clip line) {
    // A non-empty result is what makes Finished() true, so both messages must have text. It stays
    // in English here; the HUD translates its own copy.
    result_ = message;
    Log::Info("GameController: {} score {:.0f}, {:.1f} s left", message, score, timeLeft);
    if (Animator* anim = PlayerAnimator()) anim->SetTrigger(trigger);
    if (BGMController* bgm = BGMController::instance.Get()) bgm->PlayBGM(music);
    if (CanvasController* hud = CanvasController::instance.Get())
        hud->ShowPanelFinish(score, message);
    if (QuarnVoice* voice = QuarnVoice::instance.Get()) voice->Voice(line);
    GameOver();
}

void GameController::GameOver() {
    isPlaying = false;
    if (SimpleAutoCam* cam = autoCam.Get()) cam->m_LookFromFront = true;
    StartSequence(HunterSoundFadeOut());
}

// Runs one frame after the end and sets the volume in a single step, on the hunters that exist at
// that moment. A hunter without an AudioSource is left alone.
Sequence GameController::HunterSoundFadeOut() {
    co_await NextFrame();
    for (GameObject* hunter : FindGameObjectsWithTag("Hunter"))
        if (AudioSource* s = hunter->GetComponent<AudioSource>()) s->volume = kHunterVolumeAfterEnd;
}

// Gives null both when the runner is gone and when it has no Animator; End then leaves out the
// trigger and carries on.
Animator* GameController::PlayerAnimator() const {
    GameObject* p = player.Get();
    return p ? p->GetComponent<Animator>() : nullptr;
}

void GameController::DoRestart() {
    if (SceneController* sc = SceneController::instance.Get()) sc->Reload();
}

void GameController::DoMenu() {
    if (SceneController* sc = SceneController::instance.Get())
        sc->LoadScene("Main", kFadeOutSeconds);
}

// Only the sound: DoRestart does not play it, so a button that wants both has to call both.
// PlaySoundMenu and DoMenu are split the same way.
void GameController::PlaySoundRestart() {
    if (SoundController* se = SoundController::instance.Get()) se->Play(clipReload);
}

void GameController::PlaySoundMenu() {
    if (SoundController* se = SoundController::instance.Get()) se->Play(clipBackToMenu);
}

}  // namespace dash
