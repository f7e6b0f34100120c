// The play scene "Field": everything a run needs but the city, which the
// edition setup loads on top.
#include "content/Scenes.h"
#include "content/SoundRig.h"
#include "content/Templates.h"
#include "content/cities/Cities.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AlertViewController.h"
#include "game/audio/QuarnVoice.h"
#include "game/cameras/SimpleAutoCam.h"
#include "game/chasers/SpawnHunterController.h"
#include "game/match/CanvasController.h"
#include "game/match/GameController.h"
#include "game/match/Localizer.h"
#include "game/world/AppChanger.h"
#include "game/world/SpawnCloud.h"
#include "game/world/SpawnItemController.h"

namespace dash {

namespace {

Text* AddLabel(Scene& scene, GameObject* parent, const char* name, const char* text) {
    GameObject* o = scene.CreateObject(name, &parent->transform());
    auto* label = o->AddComponent<Text>();
    label->text = text;
    return label;
}

void BuildHud(Scene& scene) {
    GameObject* canvas = scene.CreateObject(kCanvasName);
    auto* hud = canvas->AddComponent<CanvasController>();

    hud->labScore = AddLabel(scene, canvas, "LabelScore", "SCORE 00000000");
    hud->labTime = AddLabel(scene, canvas, "LabelTime", "Time Left 1'30.0");
    AddLabel(scene, canvas, "LabelEnergy", "ENERGY");
    GameObject* gauge = scene.CreateObject("SliderLife", &canvas->transform());
    auto* slider = gauge->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    hud->sliderLife = slider;

    GameObject* start = scene.CreateObject("PanelStart", &canvas->transform());
    AddLabel(scene, start, "LabelStartMessage", "Just Dash Off 90 seconds");
    hud->panelStart = start;

    GameObject* finish = scene.CreateObject("PanelFinish", &canvas->transform());
    hud->textFinishMessage = AddLabel(scene, finish, "TextFinishMessage", "Clear!!");
    hud->textFinishScore = AddLabel(scene, finish, "TextFinishScore", "SCORE 00000000");
    GameObject* retry = scene.CreateObject("ButtonRetry", &finish->transform());
    auto* retryButton = retry->AddComponent<Button>();
    AddLabel(scene, retry, "LabelRetry", "TRY AGAIN");
    GameObject* menu = scene.CreateObject("ButtonMenu", &finish->transform());
    auto* menuButton = menu->AddComponent<Button>();
    AddLabel(scene, menu, "LabelMenu", "MENU");
    GameObject* alert = scene.CreateObject("AlertView", &finish->transform());
    alert->AddComponent<AlertViewController>();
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

    GameObject* rig = scene.CreateObject("OnScreenControls", &canvas->transform());
    scene.CreateObject("Joystick", &rig->transform());
    scene.CreateObject("ButtonJump", &rig->transform());
    hud->controlRig = rig;
}

void BuildRunner(Scene& scene) {
    GameObject* runner = scene.CreateObject("Player");
    runner->tag = "Player";
    runner->transform().SetPosition({-112.2f, 1.5f, -198.0f});
    runner->AddComponent<Animator>();
    runner->AddComponent<AudioSource>();
}

void BuildCameraRig(Scene& scene) {
    GameObject* rig = scene.CreateObject("AutoCam");
    rig->AddComponent<SimpleAutoCam>();
    GameObject* pivot = scene.CreateObject("Pivot", &rig->transform());
    pivot->transform().SetLocalPosition({0, 1.8f, 0});
    GameObject* camera = scene.CreateObject("MainCamera", &pivot->transform());
    camera->tag = "MainCamera";
    camera->transform().SetLocalPosition({0, 0, -6});
}

}  // namespace

void BuildFieldScene(Scene& scene) {
    GameObject* controller = scene.CreateObject("GameController");
    auto* gc = controller->AddComponent<GameController>();
    gc->clipReload = MakeClip("se_reload", 0.8f);
    gc->clipBackToMenu = MakeClip("se_menu", 0.8f);
    controller->AddComponent<Localizer>();

    AddSoundRig(scene);
    GameObject* voice = scene.CreateObject("QuarnVoice");
    voice->AddComponent<AudioSource>();
    voice->AddComponent<QuarnVoice>()->clips = {
        MakeClip("voice_ready", 1), MakeClip("voice_fight", 1), MakeClip("voice_clear", 1.5f),
        MakeClip("voice_failed", 1.5f)};

    BuildHud(scene);
    BuildRunner(scene);
    BuildCameraRig(scene);

    GameObject* cloud = scene.CreateObject("SpawnCloud");
    cloud->AddComponent<SpawnCloud>()->waypointPrefab = WaypointMarkerTemplate();
    scene.CreateObject("HunterFolder");
    scene.CreateObject("ItemFolder");
    scene.CreateObject("SpawnHunterController")->AddComponent<SpawnHunterController>();
    scene.CreateObject("SpawnItemController")
        ->AddComponent<SpawnItemController>()
        ->powerItemPrefab = CrystalTemplate();

    // Last: it places the cloud, the runner and the rig, and loads the city.
    scene.CreateObject("AppChanger")->AddComponent<AppChanger>();
}

void BuildMainScene(Scene& scene) {
    AddSoundRig(scene);
    GameObject* canvas = scene.CreateObject(kCanvasName);
    auto* changer = scene.CreateObject("AppChanger")->AddComponent<AppChanger>();
    GameObject* title = scene.CreateObject("TextTitle", &canvas->transform());
    auto* titleText = title->AddComponent<Text>();
    titleText->text = "Velda Dash Off";
    changer->textTitle = titleText;
    GameObject* licence = scene.CreateObject("TextLicence", &canvas->transform());
    auto* licenceText = licence->AddComponent<Text>();
    licenceText->text = "City map: Pellor";
    changer->textLicence = licenceText;
}

void RegisterScenes() {
    // The services the scenes' components need, before anything loads:
    // the navmesh is built when the first scene with a city arrives.
    Engine& engine = Engine::Get();
    engine.System<InputSystem>();
    engine.System<PhysicsSystem>();
    engine.System<NavMeshSystem>();
    SceneManager::RegisterBuilder("Field", BuildFieldScene);
    SceneManager::RegisterBuilder("Main", BuildMainScene);
    RegisterCityScenes();
}

}  // namespace dash
