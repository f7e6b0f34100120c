// The play scene "Field": everything a run needs but the city, which the
// edition setup loads on top.
#include "content/AdObjects.h"
#include "content/FieldCameras.h"
#include "content/HudArt.h"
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

/// The radar camera's picture in a dark frame, under the gauge, with the
/// runner's dot at its centre (the runner heads up the picture).
void AddRadarPicture(Scene& scene, GameObject* canvas) {
    GameObject* frame = AddRect(scene, canvas, "RadarFrame", {0, 1}, {104, -190}, {168, 168});
    auto* frameImage = frame->AddComponent<Image>();
    frameImage->color = {0.05f, 0.06f, 0.08f, 0.7f};
    frameImage->raycastTarget = false;
    GameObject* radar = AddRect(scene, frame, "ImageRadar", {0.5f, 0.5f}, {0, 0}, {160, 160});
    auto* picture = radar->AddComponent<Image>();
    picture->texture = RadarPicture();
    picture->color = {1, 1, 1, 0.9f};
    picture->raycastTarget = false;
    GameObject* you = AddRect(scene, radar, "RadarRunner", {0.5f, 0.5f}, {0, 0}, {12, 12});
    auto* youImage = you->AddComponent<Image>();
    youImage->texture = DiscTexture();
    youImage->color = {1, 0.9f, 0.2f, 1};
    youImage->raycastTarget = false;
}

/// The play screen's interface; returns the start panel's title for the edition setup.
Text* BuildHud(Scene& scene) {
    GameObject* canvas = ui::AddCanvas(scene, kCanvasName);
    canvas->AddComponent<QuarnSafeArea>();
    auto* hud = canvas->AddComponent<CanvasController>();
    const Vector2 topLeft{0, 1}, top{0.5f, 1}, centre{0.5f, 0.5f};

    // Along the top: the score at the left, the clock in the middle; the
    // gauge under the score and the radar's picture under the gauge.
    hud->labScore =
        AddLabel(scene, canvas, "LabelScore", "SCORE 00000000", topLeft, {190, -34}, {340, 44}, 32);
    hud->labScore->alignment = TextAnchor::MiddleLeft;
    hud->labTime =
        AddLabel(scene, canvas, "LabelTime", "Time Left 1'30.0", top, {0, -34}, {380, 44}, 32);
    Text* energy =
        AddLabel(scene, canvas, "LabelEnergy", "ENERGY", topLeft, {100, -82}, {160, 30}, 20);
    energy->alignment = TextAnchor::MiddleLeft;
    GameObject* gauge = AddRect(scene, canvas, "SliderLife", topLeft, {260, -82}, {180, 16});
    auto* slider = gauge->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->fillColor = {1.0f, 0.78f, 0.25f, 1};  // the power-up's gold
    hud->sliderLife = slider;
    AddRadarPicture(scene, canvas);

    GameObject* start = AddRect(scene, canvas, "PanelStart", centre, {0, 70}, {760, 200});
    Text* title =
        AddLabel(scene, start, "TextTitle", "Velda Dash Off", centre, {0, 45}, {760, 80}, 60);
    AddLabel(scene, start, "LabelStartMessage", "Just Dash Off 90 seconds", centre, {0, -35},
             {760, 60}, 40);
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
    baseImage->color = {1, 1, 1, 0.45f};
    baseImage->texture = RingTexture();
    baseImage->raycastTarget = false;
    GameObject* knob = AddRect(scene, stickBase, "JoystickKnob", centre, {0, 0}, {120, 120});
    auto* knobImage = knob->AddComponent<Image>();
    knobImage->color = {1, 1, 1, 0.7f};
    knobImage->texture = DiscTexture();
    knob->AddComponent<SimpleJoystick>();
    GameObject* jump = AddRect(scene, rig, "ButtonJump", {1, 0}, {-150, 150}, {160, 160});
    auto* jumpImage = jump->AddComponent<Image>();
    jumpImage->color = {1, 1, 1, 0.4f};
    jumpImage->texture = DiscTexture();
    jump->AddComponent<OnScreenButton>();
    Text* jumpLabel = AddLabel(scene, jump, "LabelJump", "JUMP", centre, {0, 0}, {140, 50}, 30);
    jumpLabel->color = {0.1f, 0.12f, 0.18f, 0.85f};
    jumpLabel->shadow = false;
    hud->controlRig = rig;

    BuildCameraHud(scene, canvas, rig);
    return title;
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

    Text* title = BuildHud(scene);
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
    scene.CreateObject("AppChanger")->AddComponent<AppChanger>()->textTitle = title;
}

}  // namespace dash
