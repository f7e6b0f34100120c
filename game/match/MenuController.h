// The title scene "Main": translated captions, the stored level and tilt
// shown on two toggle groups, the menu music, START (store the choices, play
// its sound, switch to "Field") and Escape (quit).
//
// The level toggles lie below `tgLevel` (Easy, Normal, Hard), the tilt
// toggles below `tgTilt` (on, off); a toggle's index among them, in the
// hierarchy's order, is what "str_level" and "str_tilt" store.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/ui/Widgets.h"

namespace dash {

class MenuController : public Component {
public:
    static constexpr float kFadeOutSeconds = 2;

    Handle<GameObject> tgLevel;
    Handle<GameObject> tgTilt;
    ClipRef clipStart;   ///< START's sound, waited for by the scene switcher
    ClipRef clipToggle;  ///< a toggle's click, overlapping

    void Start() override;
    void Update() override;

    /// Stores the choices, plays START's sound and switches to "Field".
    void DoStart();
    /// Stores the level and the tilt and writes the settings file.
    void DoSave();
    /// The toggle click, as a one-shot on the effect player.
    void DoClickToggle();

private:
    void SetToggles(const DecimalSetting& setting, std::vector<Handle<Toggle>>& list,
                    GameObject* tg);
    void SaveToggles(const char* keyString, const std::vector<Handle<Toggle>>& list,
                     GameObject* tg);

    std::vector<Handle<Toggle>> listLevel;
    std::vector<Handle<Toggle>> listTilt;
};

}  // namespace dash
