// One run in the play scene: the start sequence, the 90-second clock, the
// score, the win at zero or the loss on capture, and the keys and buttons
// that restart the run or go back to the title.
//
// isPlaying is the game's one switch that says the run is live: input, the
// score rate, capture, the chasers and the spawner act only while it is true.
#pragma once

#include <string>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "game/audio/BGMController.h"
#include "game/audio/QuarnVoice.h"

namespace dash {

class Animator;
class SimpleAutoCam;

class GameController : public Component {
public:
    static constexpr int kFrameRateTarget = 60;
    static constexpr float kRunSeconds = 90;
    static constexpr float kStartWaitSeconds = 2.5f;
    static constexpr float kHunterVolumeAfterEnd = 0.1f;
    static constexpr float kFadeOutSeconds = 2;

    static inline Handle<GameController> instance;

    bool isPlaying = false;
    ClipRef clipReload;
    ClipRef clipBackToMenu;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// While playing: adds to the score and shows it; otherwise nothing.
    void AddScore(float amount);
    /// Ends the run as a loss (the capture logic calls it only while playing).
    void Lose();
    /// Sets the run up: music, chasers, crystals, clock, score, tilt, start.
    void ViewDidLoad();
    void DoRestart();
    void DoMenu();
    void PlaySoundRestart();
    void PlaySoundMenu();

    // Read-only views of the run's state (named after the fields they read).
    float Score() const { return score; }
    float TimeLeft() const { return timeLeft; }
    /// True once the run has been won or lost.
    bool Finished() const { return !result_.empty(); }
    /// "Clear!!" or "Failed." once the run has ended (untranslated); else empty.
    const std::string& Result() const { return result_; }
    GameObject* Player() const { return player.Get(); }

private:
    void ReduceTime();
    void Win();
    void End(std::string_view trigger, BGMController::Clip music, std::string_view message,
             QuarnVoice::Clip line);
    void GameOver();
    Animator* PlayerAnimator() const;
    Sequence DoStart();
    Sequence HunterSoundFadeOut();

    float score = 0;
    float timeLeft = kRunSeconds;
    Handle<GameObject> player;
    Handle<SimpleAutoCam> autoCam;  // the scene's chase camera, found at the start
    std::string result_;
};

}  // namespace dash
