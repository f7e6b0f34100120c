#include "content/FieldCameras.h"

#include "content/HudArt.h"
#include "content/RadarMarks.h"
#include "content/UiBuilder.h"
#include "content/cities/CityMap.h"
#include "content/sounds/SoundBank.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "game/cameras/CameraController.h"
#include "game/cameras/FinishCamStarter.h"
#include "game/cameras/SimpleAutoCam.h"
#include "game/cameras/SimpleFinishCam.h"
#include "game/cameras/SimpleProtectCameraFromWallClip.h"
#include "game/cameras/TurnDotTypeChanger.h"
#include "game/minimap/MapView.h"
#include "game/minimap/MiniMapCamera.h"
#include "game/world/AppChanger.h"

namespace dash {

namespace {

constexpr float kPivotHeight = 1.8f;  // the pivot at the runner's head
constexpr float kCameraDistance = 6;  // near setting; far doubles it
// The map image keeps the map view's 100-unit square and is drawn this
// much larger: a marker's anchored position stays the projection's.
constexpr float kMapScale = 1.8f;
// Screen pixels: placed under the map keeping their place in the world, item
// markers keep their own size whatever the map's scale.
constexpr float kMarkerSize = 7;
constexpr float kPlayerMarkerSize = 7;

/// Lays the current city's picture on the map image once the edition setup
/// has loaded the city (it does so while the scene is built).
class CityMapPicture : public Component {
public:
    void Start() override {
        auto* image = gameObject().GetComponent<Image>();
        const AppChanger* edition = FindObjectOfType<AppChanger>();
        if (!image || !edition || edition->edition().empty()) {
            Log::Info("CityMapPicture: no city loaded; the map stays plain");
            return;
        }
        image->texture = CityMapTextureFor(edition->edition());
        image->color = {1, 1, 1, 0.92f};
    }
};

TemplateRef MarkerTemplate(const char* name, const char* tag, Color color) {
    return std::make_shared<ObjectTemplate>(
        ObjectTemplate{name, [tag, color](GameObject& o) {
                           o.tag = tag;
                           o.layer = 5;  // UI
                           auto* rt = o.AddComponent<RectTransform>();
                           rt->sizeDelta = {kMarkerSize, kMarkerSize};
                           auto* image = o.AddComponent<Image>();
                           image->texture = DiscTexture();
                           image->color = color;
                           image->raycastTarget = false;
                       }});
}

}  // namespace

TemplateRef CrystalMarkerTemplate() {
    static const TemplateRef marker =
        MarkerTemplate("MarkerCrystal", "MarkerCrystal", {0.35f, 0.9f, 1.0f, 1});
    return marker;
}

TemplateRef HeartMarkerTemplate() {
    static const TemplateRef marker =
        MarkerTemplate("MarkerHeart", "MarkerHeart", {1.0f, 0.35f, 0.5f, 1});
    return marker;
}

GameObject* BuildCameraRig(Scene& scene) {
    GameObject* rig = scene.CreateObject("AutoCam");
    rig->AddComponent<SimpleAutoCam>();
    rig->AddComponent<SimpleProtectCameraFromWallClip>();
    // The closing shot waits, off, for key F.
    rig->AddComponent<SimpleFinishCam>()->SetEnabled(false);
    rig->AddComponent<FinishCamStarter>();
    GameObject* pivot = scene.CreateObject("Pivot", &rig->transform());
    pivot->transform().SetLocalPosition({0, kPivotHeight, 0});
    GameObject* camera = scene.CreateObject("MainCamera", &pivot->transform());
    camera->tag = "MainCamera";
    camera->transform().SetLocalPosition({0, 0, -kCameraDistance});
    auto* view = camera->AddComponent<Camera>();
    view->fieldOfView = 60;
    view->cullingMask = Camera::kEverythingMask & ~Camera::LayerBit(kRadarLayer);
    return rig;
}

TextureRef RadarPicture() {
    static const TextureRef picture = MakeRenderTarget("Radar", 256, 256);
    return picture;
}

void BuildRadar(Scene& scene) {
    GameObject* frame = scene.CreateObject("RaderFrame");
    GameObject* radar = scene.CreateObject("MiniMapCamera");
    radar->AddComponent<MiniMapCamera>()->m_RaderFrame = frame;
    // A plan of the streets round the runner, 80 units across, with the
    // chasers' and crystals' marks over the roofs (RadarMarks.h).
    auto* camera = radar->AddComponent<Camera>();
    camera->targetTexture = RadarPicture();
    camera->orthographic = true;
    camera->orthographicSize = 40;
    camera->nearClipPlane = 1;
    camera->farClipPlane = 200;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.08f, 0.1f, 0.14f, 1};
    camera->drawShadows = false;
    camera->renderInterval = 3;  // 20 pictures a second: the software renderer's third of a pass
}

void BuildCameraHud(Scene& scene, GameObject* canvas, GameObject* controls) {
    const Vector2 topRight{1, 1}, bottomRight{1, 0}, centre{0.5f, 0.5f};

    // The map: the map view's 100-unit square, which the city's rectangle
    // fills, shown 180 pixels large in the top right corner.
    const float mapPixels = MapView::kImageSize * kMapScale;
    GameObject* map = ui::AddRect(scene, canvas, "ImageMap", topRight,
                                  {-(mapPixels / 2 + 20), -(mapPixels / 2 + 20)},
                                  {MapView::kImageSize, MapView::kImageSize});
    map->transform().SetLocalScale({kMapScale, kMapScale, 1});
    auto* mapImage = map->AddComponent<Image>();
    mapImage->color = {0.15f, 0.2f, 0.25f, 0.7f};  // until the city's picture is laid on
    mapImage->raycastTarget = false;
    map->AddComponent<CityMapPicture>();
    GameObject* player = ui::AddRect(scene, map, "MarkerPlayer", centre, {0, 0},
                                     {kPlayerMarkerSize, kPlayerMarkerSize});
    auto* playerImage = player->AddComponent<Image>();
    playerImage->texture = DiscTexture();
    playerImage->color = {1, 0.9f, 0.2f, 1};
    playerImage->raycastTarget = false;
    // A dark rim, so that the runner's dot stands out on light roofs.
    GameObject* rim = ui::AddRect(scene, player, "MarkerPlayerRim", centre, {0, 0},
                                  {kPlayerMarkerSize, kPlayerMarkerSize});
    auto* rimImage = rim->AddComponent<Image>();
    rimImage->texture = RingTexture();
    rimImage->color = {0.1f, 0.08f, 0.02f, 1};
    rimImage->raycastTarget = false;
    auto* view = map->AddComponent<MapView>();
    view->imageMap = map;
    view->markerPlayer = playerImage;
    view->markerPrefabs = {CrystalMarkerTemplate(), HeartMarkerTemplate()};

    // The camera-distance button, beside the jump button (hidden with it at the end).
    Button* cameraButton = ui::AddButton(scene, controls, "ButtonCamera", "LabelCamera", "CAMERA",
                                         bottomRight, {-330, 110}, {130, 70});
    auto* cameraController = cameraButton->gameObject().AddComponent<CameraController>();
    cameraController->clipClick = sounds::Click();
    Handle<CameraController> controller = cameraController;
    cameraButton->onClick.push_back([controller] {
        if (CameraController* c = controller.Get()) c->DoChangeCamera();
    });

    // The chase camera's turning rule, under the map.
    GameObject* rule = ui::AddRect(scene, canvas, "DropdownTurnDotType", topRight,
                                   {-(mapPixels / 2 + 20), -(mapPixels + 48)}, {140, 32});
    rule->AddComponent<Image>()->color = {1, 1, 1, 0.5f};
    auto* list = rule->AddComponent<Dropdown>();
    list->options = {"Standard", "Forward", "Side"};
    Handle<TurnDotTypeChanger> changer = rule->AddComponent<TurnDotTypeChanger>();
    list->onValueChanged.push_back([changer](int) {
        if (TurnDotTypeChanger* c = changer.Get()) c->TurnDotTypeChanged();
    });
}

}  // namespace dash
