/*
 * Keeps two toggle groups and two stored settings in step. Start collects the toggles below each
 * group object into a list and turns on the one at the stored index; DoSave finds the toggle that
 * is on and stores its index in the same list. The lists must therefore be filled by Start before
 * anything is saved. DoStart saves first, then hands over to SceneController.
 */
#include "game/match/MenuController.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/audio/BGMController.h"
#include "game/audio/SoundController.h"
#include "game/match/Localizer.h"
#include "game/match/SceneController.h"
#include "game/match/StoredSettings.h"

namespace dash {

void MenuController::Start() {
    // Room set aside in advance, not a limit: the lists grow if a group has more than five
    // toggles.
    listLevel.reserve(5);
    listTilt.reserve(5);
    for (Text* label : FindObjectsOfType<Text>())
        label->text = Localizer::LocalizedString(label->text);
    SetToggles(kLevelSetting, listLevel, tgLevel.Get());
    SetToggles(kTiltSetting, listTilt, tgTilt.Get());
    // One of two places that stop the indicator: while a switcher is still at work the call is
    // left to it, so the indicator lasts until the fade and the last effect are over.
    if (BGMController* bgm = BGMController::instance.Get()) bgm->PlayBGM(BGMController::Clip::Menu);
    // The loading scene starts the busy indicator as it hands over to the title; the
    // title is up now. A switcher still fading the old scene stops it when it is done.
    if (!SceneController::SwitchInProgress()) Application::StopActivityIndicator();
}

void MenuController::Update() {
    if (Input::GetKeyDown(Key::Escape)) {
        Application::SetRunInBackground(false);
        Application::Quit();
    }
}

// Appends to `list`, so it is meant to run once for each list. With three level toggles a stored
// "2" turns on the third, Hard.
void MenuController::SetToggles(const DecimalSetting& setting, std::vector<Handle<Toggle>>& list,
                                GameObject* tg) {
    // Absent, not a number or out of its range: the first toggle (logged by the store).
    int index = PlayerPrefs::GetDecimal(setting);
    if (!tg) return;
    std::vector<Toggle*> toggles;
    tg->GetComponentsInChildren(toggles);
    for (Toggle* t : toggles) list.emplace_back(t);
    // The setting's range has already been applied to the index; this test covers a scene with
    // fewer toggles than that range, such as index 2 with two toggles.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Info("MenuController: no toggle {} for \"{}\"; showing the first", index, setting.key);
        index = 0;
    }
    if (Toggle* t = list.empty() ? nullptr : list[index].Get()) t->SetIsOn(true);
}

// Takes the group's first active toggle and stores its place in `list`: the second toggle is saved
// as "1". With no group, no toggle on, or one that is not in the list, nothing is written.
void MenuController::SaveToggles(const char* keyString, const std::vector<Handle<Toggle>>& list,
                                 GameObject* tg) {
    ToggleGroup* group = tg ? tg->GetComponent<ToggleGroup>() : nullptr;
    std::vector<Toggle*> on = group ? group->ActiveToggles() : std::vector<Toggle*>{};
    for (size_t i = 0; !on.empty() && i < list.size(); ++i)
        if (list[i] == on.front()) {
            PlayerPrefs::SetString(keyString, std::to_string(i));
            return;
        }
    Log::Info("MenuController: no toggle of \"{}\" is on; the stored choice stays", keyString);
}

// The file is written once, after both choices have been set.
void MenuController::DoSave() {
    SaveToggles(kLevelSetting.key, listLevel, tgLevel.Get());
    SaveToggles(kTiltSetting.key, listTilt, tgTilt.Get());
    PlayerPrefs::Save();
}

// The order matters: the choices are stored before "Field" loads, because its GameController reads
// the tilt on starting, and the sound is begun before the switch, so the switcher finds it playing
// and waits for it.
void MenuController::DoStart() {
    DoSave();
    if (SoundController* se = SoundController::instance.Get()) se->Play(clipStart);
    if (SceneController* sc = SceneController::instance.Get())
        sc->LoadScene("Field", kFadeOutSeconds);
}

void MenuController::DoClickToggle() {
    if (SoundController* se = SoundController::instance.Get()) se->PlayOneShot(clipToggle);
}

}  // namespace dash
