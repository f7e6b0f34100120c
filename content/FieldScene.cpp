// The play scene "Field": everything a run needs but the city, which the
// edition setup loads on top.
#include "content/AdObjects.h"
#include "content/FieldCameras.h"
#include "content/HunterTemplates.h"
#include "content/RunnerTemplate.h"
#include "content/Scenes.h"
#include "content/SoundRig.h"
#include "content/Templates.h"
#include "content/UiBuilder.h"
#include "content/sounds/SoundBank.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Widgets.h"
#include "game/ads/QuarnSafeArea.h"
#include "game/audio/QuarnVoice.h"
#include "game/chasers/SpawnHunterController.h"
#include "game/match/CanvasController.h"
#include "game/match/GameController.h"
#include "game/match/Localizer.h"
#include "game/player/OnScreenButton.h"
#include "game/player/SimpleJoystick.h"
#include "game/world/AppChanger.h"
#include "game/world/SpawnCloud.h"
#include "game/world/SpawnItemController.h"

namespace dash {

namespace {

using ui::AddButton;
using ui::AddLabel;
using ui::AddRect;

void BuildHud(Scene& scene) {
    GameObject* canvas = ui::AddCanvas(scene, kCanvasName);
    canvas->AddComponent<QuarnSafeArea>();
    auto* hud = canvas->AddComponent<CanvasController>();
    const Vector2 topLeft{0, 1}, top{0.5f, 1}, centre{0.5f, 0.5f};

    hud->labScore =
        AddLabel(scene, canvas, "LabelScore", "SCORE 00000000", topLeft, {170, -30}, {320, 40});
    hud->labTime =
        AddLabel(scene, canvas, "LabelTime", "Time Left 1'30.0", top, {0, -30}, {360, 40});
    AddLabel(scene, canvas, "LabelEnergy", "ENERGY", topLeft, {80, -75}, {140, 30}, 20);
    GameObject* gauge = AddRect(scene, canvas, "SliderLife", topLeft, {250, -75}, {200, 16});
    auto* slider = gauge->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    hud->sliderLife = slider;

    GameObject* start = AddRect(scene, canvas, "PanelStart", centre, {0, 60}, {700, 120});
    AddLabel(scene, start, "LabelStartMessage", "Just Dash Off 90 seconds", centre, {0, 0},
             {700, 80}, 44);
    hud->panelStart = start;

    GameObject* finish = ui::AddPanel(scene, canvas, "PanelFinish", {640, 400}, {0, 0, 0, 0.6f});
    hud->textFinishMessage =
        AddLabel(scene, finish, "TextFinishMessage", "Clear!!", centre, {0, 120}, {600, 70}, 56);
    hud->textFinishScore =
        AddLabel(scene, finish, "TextFinishScore", "SCORE 00000000", centre, {0, 40}, {600, 50});
    Button* retryButton = AddButton(scene, finish, "ButtonRetry", "LabelRetry", "TRY AGAIN", centre,
                                    {-140, -80}, {240, 70});
    Button* menuButton =
        AddButton(scene, finish, "ButtonMenu", "LabelMenu", "MENU", centre, {140, -80}, {240, 70});
    AddAlertView(scene, finish, "AlertView", {0, -280}, "");
    finish->SetActive(false);
    hud->panelFinish = finish;

    // The finish panel's buttons: click sound, then the switch.
    retryButton->onClick.push_back([] {
        if (GameController* gc = GameController::instance.Get()) {
            gc->PlaySoundRestart();
            gc->DoRestart();
        }
    });
    menuButton->onClick.push_back([] {
        if (GameController* gc = GameController::instance.Get()) {
            gc->PlaySoundMenu();
            gc->DoMenu();
        }
    });

    // The on-screen controls: the stick's base at the lower left, jump at the lower right.
    // The stick's range is half its base's height (120 px); the knob takes the finger.
    GameObject* rig = ui::AddFill(scene, canvas, "OnScreenControls");
    GameObject* stickBase = AddRect(scene, rig, "Joystick", {0, 0}, {180, 180}, {240, 240});
    auto* baseImage = stickBase->AddComponent<Image>();
    baseImage->color = {1, 1, 1, 0.25f};
    baseImage->raycastTarget = false;
    GameObject* knob = AddRect(scene, stickBase, "JoystickKnob", centre, {0, 0}, {120, 120});
    knob->AddComponent<Image>()->color = {1, 1, 1, 0.6f};
    knob->AddComponent<SimpleJoystick>();
    GameObject* jump = AddRect(scene, rig, "ButtonJump", {1, 0}, {-150, 150}, {160, 160});
    jump->AddComponent<Image>()->color = {1, 1, 1, 0.4f};
    jump->AddComponent<OnScreenButton>();
    hud->controlRig = rig;

    BuildCameraHud(scene, canvas, rig);
}

void BuildRunner(Scene& scene) {
    GameObject* runner = scene.CreateObject("Player");
    // Designed at the first edition's start; the edition setup moves it to its own.
    runner->transform().SetPosition(Editions()[0].runnerPosition);
    BuildRunner(*runner);
}

}  // namespace

void BuildFieldScene(Scene& scene) {
    GameObject* controller = scene.CreateObject("GameController");
    auto* gc = controller->AddComponent<GameController>();
    gc->clipReload = sounds::Restart();
    gc->clipBackToMenu = sounds::BackToMenu();
    controller->AddComponent<Localizer>();

    AddSoundRig(scene);
    AddAdBootstrap(scene, false);
    AddInterstitial(scene);
    GameObject* voice = scene.CreateObject("QuarnVoice");
    voice->AddComponent<AudioSource>();
    voice->AddComponent<QuarnVoice>()->clips = sounds::VoiceLines();

    BuildHud(scene);
    BuildRunner(scene);
    BuildCameraRig(scene);
    BuildRadar(scene);

    GameObject* cloud = scene.CreateObject("SpawnCloud");
    cloud->AddComponent<SpawnCloud>()->waypointPrefab = WaypointMarkerTemplate();
    scene.CreateObject("HunterFolder");
    scene.CreateObject("ItemFolder");
    auto* hunters =
        scene.CreateObject("SpawnHunterController")->AddComponent<SpawnHunterController>();
    hunters->hunterPrefab = HunterTemplate();
    hunters->particlePrefab = SpawnEffectTemplate();
    scene.CreateObject("SpawnItemController")
        ->AddComponent<SpawnItemController>()
        ->powerItemPrefab = CrystalTemplate();

    // Last: it places the cloud, the runner and the rig, and loads the city.
    scene.CreateObject("AppChanger")->AddComponent<AppChanger>();
}

}  // namespace dash
