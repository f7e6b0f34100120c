// The title scene "Main": the edition's title and licence line (fitted by
// the edition setup, which also loads the city behind them), the level and
// tilt toggles, START, the title camera and the sound rig; the ad bootstrap
// and the banner (content/AdObjects.h).
#include "content/AdObjects.h"
#include "content/Scenes.h"
#include "content/SoundRig.h"
#include "content/UiBuilder.h"
#include "content/sounds/SoundBank.h"
#include "engine/render/Camera.h"
#include "game/match/MenuController.h"
#include "game/world/AppChanger.h"

namespace dash {

namespace {

using ui::AddLabel;
using ui::AddToggle;

/// A row of toggles in their own group, captioned `heading`, `y` pixels
/// above the screen's centre.
GameObject* AddToggleRow(Scene& scene, GameObject* canvas, MenuController& menu,
                         const char* groupName, const char* heading,
                         std::initializer_list<std::pair<const char*, const char*>> toggles,
                         float y) {
    const Vector2 centre{0.5f, 0.5f};
    const Handle<MenuController> owner = &menu;
    AddLabel(scene, canvas, (std::string("Label") + heading).c_str(), heading, centre, {0, y + 50},
             {400, 40}, 30);
    GameObject* row = ui::AddRect(scene, canvas, groupName, centre, {0, y}, {700, 60});
    auto* group = row->AddComponent<ToggleGroup>();
    const float width = 200, gap = 20;
    float x = -(static_cast<float>(toggles.size()) - 1) * (width + gap) / 2;
    for (auto [name, caption] : toggles) {
        Toggle* t = AddToggle(scene, row, name, (std::string("Label") + name).c_str(), caption,
                              group, centre, {x, 0}, {width, 56});
        t->onClick.push_back([owner] {
            if (MenuController* m = owner.Get()) m->DoClickToggle();
        });
        x += width + gap;
    }
    return row;
}

}  // namespace

void BuildMainScene(Scene& scene) {
    AddSoundRig(scene);
    AddAdBootstrap(scene, false);
    AddAdBanner(scene);
    GameObject* canvas = ui::AddCanvas(scene, kCanvasName);
    auto* changer = scene.CreateObject("AppChanger")->AddComponent<AppChanger>();
    changer->textTitle =
        AddLabel(scene, canvas, "TextTitle", "Velda Dash Off", {0.5f, 1}, {0, -110}, {900, 90}, 64);
    // Under the title: the bottom of the screen belongs to the ad banner.
    changer->textLicence = AddLabel(scene, canvas, "TextLicence", "City map: Pellor", {0.5f, 1},
                                    {0, -172}, {900, 30}, 18);

    auto* menu = scene.CreateObject("MenuController")->AddComponent<MenuController>();
    menu->clipStart = sounds::Start();
    menu->clipToggle = sounds::Toggle();
    menu->tgLevel = AddToggleRow(
        scene, canvas, *menu, "ToggleGroupLevel", "Level",
        {{"ToggleEasy", "Easy"}, {"ToggleNormal", "Normal"}, {"ToggleHard", "Hard"}}, 90);
    menu->tgTilt = AddToggleRow(scene, canvas, *menu, "ToggleGroupTilt", "Tilt",
                                {{"ToggleTiltOn", "On"}, {"ToggleTiltOff", "Off"}}, -60);
    Button* start = ui::AddButton(scene, canvas, "ButtonStart", "LabelStart", "START", {0.5f, 0.5f},
                                  {0, -200}, {320, 80});
    const Handle<MenuController> owner = menu;
    start->onClick.push_back([owner] {
        if (MenuController* m = owner.Get()) m->DoStart();
    });

    // The city behind the title: the edition setup places this camera.
    GameObject* camera = scene.CreateObject("MainCamera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>()->fieldOfView = 60;
}

}  // namespace dash
