/*
 * Carries out a scene switch in two halves. LoadScene notes the target, takes hold of the two
 * audio sources, makes this object outlive its scene and asks for the new one; the unload event of
 * the old scene then starts SceneUnloaded, which fades, waits and destroys the object.
 * `switchingTo` is never cleared, which is what limits a switcher to one switch, while `switching`
 * tells whether that switch is still going on.
 */
#include "game/match/SceneController.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SingleInstance.h"
#include "engine/core/Time.h"
#include "game/audio/BGMController.h"
#include "game/audio/SoundController.h"

namespace dash {

void SceneController::Awake() {
    PublishNewest(instance, this);
    AudioListener::SetVolume(1);
}

// The subscribed callback holds `this`, so it must not outlast the object. An id of 0 means there
// is no subscription.
void SceneController::OnDestroy() {
    if (unloadSubscription) SceneManager::UnsubscribeSceneUnloaded(unloadSubscription);
    unloadSubscription = 0;
}

void SceneController::LoadScene(const std::string& sceneName, float fade) {
    // Tested before any state changes, so after an unknown name this switcher can still take a
    // valid request.
    if (!SceneManager::HasBuilder(sceneName)) {
        Log::Info("SceneController: no scene named \"{}\"; staying here", sceneName);
        return;
    }
    // A survivor is never reused: a second request before the switch is carried
    // out (two taps in one frame) would load the scene, and the city on top of
    // it, twice.
    if (!switchingTo.empty()) {
        Log::Info("SceneController: already switching to \"{}\"; \"{}\" is not loaded", switchingTo,
                  sceneName);
        return;
    }
    switchingTo = sceneName;
    Application::StartActivityIndicator();
    switching = true;
    if (BGMController* bgm = BGMController::instance.Get()) bgmAudioSource = bgm->audioSource;
    if (SoundController* se = SoundController::instance.Get()) seAudioSource = se->audioSource;
    // 0 becomes 0.01 and 9 becomes 5. The lower bound also keeps the divisor in SceneUnloaded
    // above zero.
    timeFadeOut = fade < 0.01f ? 0.01f : std::min(fade, 5.0f);
    Log::Info("SceneController: to \"{}\", the music fading over {} s", sceneName, timeFadeOut);
    DontDestroyOnLoad(&gameObject());
    if (!unloadSubscription)
        unloadSubscription =
            SceneManager::SubscribeSceneUnloaded([this](const Scene&) { OnSceneUnloaded(); });
    // Last on purpose: Single mode removes the old scene, so the object must already be marked to
    // survive and subscribed to the unload event.
    SceneManager::LoadScene(sceneName, LoadSceneMode::Single);
}

void SceneController::Reload() {
    Scene* active = SceneManager::GetActiveScene();
    if (active) LoadScene(active->name(), 2.0f);
}

// Unsubscribes on the first event, before the fade starts, and sets the id to 0 so that OnDestroy
// does not unsubscribe a second time.
void SceneController::OnSceneUnloaded() {
    // One switch fades once, however many scenes go.
    SceneManager::UnsubscribeSceneUnloaded(unloadSubscription);
    unloadSubscription = 0;
    StartSequence(SceneUnloaded());
}

Sequence SceneController::SceneUnloaded() {
    AudioSource* bgm = bgmAudioSource.Get();
    float startVolume = bgm ? bgm->volume : 0.0f;
    // Summed as a double: float sums of 1/60 fall short of 2 s after 120 frames.
    double elapsed = 0;
    while (elapsed < timeFadeOut) {
        elapsed += Time::deltaTime();
        // The last frame usually overshoots the fade time; the clamp makes it end at volume 0
        // instead of a negative one.
        float t = std::clamp(static_cast<float>(elapsed / timeFadeOut), 0.0f, 1.0f);
        if (AudioSource* music = bgmAudioSource.Get()) music->volume = startVolume * (1 - t);
        co_await EndOfFrame();
    }
    // Ends when the effect falls silent or its source is gone.
    while (AudioSource* se = seAudioSource.Get()) {
        if (!se->isPlaying()) break;
        co_await NextFrame();
    }
    Application::StopActivityIndicator();
    // Cleared before Destroy, so SwitchInProgress no longer counts this object even if it is still
    // found.
    switching = false;
    Destroy(&gameObject());
}

// Searches all switchers instead of asking `instance`: after a switch that handle can name the new
// scene's switcher while the old one is still fading.
bool SceneController::SwitchInProgress() {
    for (SceneController* sc : FindObjectsOfType<SceneController>())
        if (sc->switching) return true;
    return false;
}

}  // namespace dash
