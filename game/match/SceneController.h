// Switches scenes without cutting the sound: the old music fades out while
// the new scene already runs, the last effect plays to its end, and the
// busy indicator shows until both are done. The switcher's object (with the
// music and effect players below it) survives the switch, then removes itself.
#pragma once

#include <string>

#include "engine/audio/Audio.h"

namespace dash {

class SceneController : public Component {
public:
    static inline Handle<SceneController> instance;

    void Awake() override;
    void OnDestroy() override;

    /// Starts a switch to `sceneName`; the fade time is held to 0.01..5 s.
    /// A switcher switches once: later requests are logged and dropped.
    void LoadScene(const std::string& sceneName, float timeFadeOut = 2.0f);
    /// Reloads the active scene with a 2 s fade.
    void Reload();

    float fadeTime() const { return timeFadeOut; }
    /// True while a switch has started and not yet finished its fade and last
    /// effect (its switcher then stops the busy indicator itself).
    static bool SwitchInProgress();

private:
    void OnSceneUnloaded();
    Sequence SceneUnloaded();

    Handle<AudioSource> bgmAudioSource;
    Handle<AudioSource> seAudioSource;
    float timeFadeOut = 2.0f;
    std::string switchingTo;  // the scene asked for; empty until a switch starts
    int unloadSubscription = 0;
    bool switching = false;
};

}  // namespace dash
