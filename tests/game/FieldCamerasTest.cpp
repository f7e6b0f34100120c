// The play scene's cameras and maps as the scene builds them.
#include "FieldFixture.h"
#include "content/FieldCameras.h"
#include "content/cities/CityMap.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/cameras/CameraController.h"
#include "game/cameras/SimpleAutoCam.h"
#include "game/cameras/SimpleFinishCam.h"
#include "game/cameras/SimpleProtectCameraFromWallClip.h"
#include "game/minimap/MapView.h"
#include "game/minimap/MiniMapArrow.h"

namespace dash {
namespace {

using test::FieldTest;

TEST_F(FieldTest, RigCarriesTheChaseWallClipAndIdleFinishCameras) {
    LoadField();
    GameObject* camera = FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    // The camera hangs two levels below the rig: its parent is the pivot, and the pivot's parent
    // carries the camera behaviours.
    Transform* pivot = camera->transform().parent();
    ASSERT_NE(pivot, nullptr);
    GameObject& rig = pivot->parent()->gameObject();
    auto* chase = rig.GetComponent<SimpleAutoCam>();
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(chase->Cam(), &camera->transform());
    EXPECT_EQ(chase->Pivot(), pivot);
    EXPECT_EQ(chase->Target(), &game().Player()->transform());
    auto* clip = rig.GetComponent<SimpleProtectCameraFromWallClip>();
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->defaultDistance(), 6);
    auto* finish = rig.GetComponent<SimpleFinishCam>();
    ASSERT_NE(finish, nullptr);
    // The closing shot has to be off at the start, since the chase camera moves the same rig.
    EXPECT_FALSE(finish->enabled());
}

TEST_F(FieldTest, ChaseCameraSwingsFromTheRunnersFrontToBehindItDuringTheStart) {
    LoadField();
    Transform& rig = FindObjectOfType<SimpleAutoCam>()->transform();
    const Transform& runner = game().Player()->transform();
    // The dot product of two unit directions is the cosine of the angle between them: -1 is face
    // to face, 1 is the same way. Below -0.99 means within about 8 degrees of opposite, and above
    // 0.98 further down means within about 11 degrees of aligned.
    EXPECT_LT(glm::dot(rig.forward(), runner.forward()), -0.99f);  // placed facing the runner
    SkipStart();
    EXPECT_GT(glm::dot(rig.forward(), runner.forward()), 0.98f);
    // The rig itself sits on the runner; the viewing distance comes from the camera's offset below
    // it.
    EXPECT_LT(glm::distance(rig.position(), runner.position()), 0.5f);
}

TEST_F(FieldTest, StoredFarSettingDoublesTheDistanceAndTheButtonSwitchesBack) {
    // Has to be stored before the load, as the scene reads the setting while it starts. The value
    // 1 selects twice the default distance of 6, hence 12.
    PlayerPrefs::SetString("str_cameraID", "1");
    LoadField();
    auto* clip = FindObjectOfType<SimpleProtectCameraFromWallClip>();
    EXPECT_FLOAT_EQ(clip->m_OriginalDist, 12);
    EXPECT_TRUE(Log::Contains("cameraID:1"));
    AudioSource* effects = Find("SoundController")->GetComponent<AudioSource>();
    // Read after the load and just before the click, so that only the click's own sound is
    // counted.
    const int clicks = effects->oneShotCount();
    Find("ButtonCamera")->GetComponent<Button>()->Click();
    EXPECT_FLOAT_EQ(clip->m_OriginalDist, 6);
    EXPECT_EQ(PlayerPrefs::GetString("str_cameraID"), "0");
    EXPECT_EQ(effects->oneShotCount(), clicks + 1);
}

TEST_F(FieldTest, TurningRuleListShowsTheChaseCamerasRule) {
    LoadField();
    auto* list = Find("DropdownTurnDotType")->GetComponent<Dropdown>();
    // The list's entries stand in the order of the enum, so an entry's index is the rule's value.
    // Reordering either one breaks this match.
    EXPECT_EQ(list->value(), static_cast<int>(SimpleAutoCam::TurnDotType::Forward));
    list->SetValue(2);
    EXPECT_EQ(FindObjectOfType<SimpleAutoCam>()->m_TurnDotType, SimpleAutoCam::TurnDotType::Side);
}

TEST_F(FieldTest, MapShowsTheCitysPictureLargerWithTheProjectionsCornersOnItsCorners) {
    LoadField();
    GameObject* map = Find("ImageMap");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetComponent<Image>()->texture, CityMapTextureFor("Velda"));
    const ScreenRect shown = map->GetComponent<RectTransform>()->screenRect();
    // The map is square, more than one and a half times its nominal size, and still ends inside a
    // 1280 x 720 screen.
    EXPECT_GT(shown.width, 1.5f * MapView::kImageSize);
    EXPECT_FLOAT_EQ(shown.width, shown.height);
    EXPECT_LE(shown.x + shown.width, 1280);
    EXPECT_LE(shown.y + shown.height, 720);
    // Under the map, clear of it: the turning-rule list.
    const ScreenRect list =
        Find("DropdownTurnDotType")->GetComponent<RectTransform>()->screenRect();
    EXPECT_LT(list.y + list.height, shown.y);

    // The world's corner (0, 0) shows at the picture's top-left corner, the
    // opposite one (-340, -280) at its bottom-right corner.
    Transform& runner = game().Player()->transform();
    const Transform& marker = Find("MarkerPlayer")->transform();
    // The other two corners, so that each axis is checked at both of its ends. World x runs from 0
    // at the picture's left edge to -340 at its right, and z from 0 at shown.y to -280 at shown.y
    // + shown.height. The runner's height of 1 plays no part.
    runner.SetPosition({0, 1, -280});
    Frames(1);
    // The marker only follows when a frame runs, which is why one is run after each move.
    EXPECT_NEAR(marker.position().x, shown.x, 0.01f);
    EXPECT_NEAR(marker.position().y, shown.y + shown.height, 0.01f);
    runner.SetPosition({-340, 1, 0});
    Frames(1);
    EXPECT_NEAR(marker.position().x, shown.x + shown.width, 0.01f);
    EXPECT_NEAR(marker.position().y, shown.y, 0.01f);
}

TEST_F(FieldTest, CrystalsOfTheStartHaveMarkersUnderTheRunnersMarker) {
    LoadField();
    const size_t crystals = FindGameObjectsWithTag("Crystal").size();
    // Rules out a match of zero markers with zero crystals below.
    ASSERT_GT(crystals, 0u);
    // Multiplied before dividing to stay in whole numbers: 60 * 12 / 10 is 72 frames.
    Frames(kFramesPerSecond * 12 / 10);  // 1.2 s
    EXPECT_EQ(FindGameObjectsWithTag("MarkerCrystal").size(), crystals);
    GameObject* map = Find("ImageMap");
    ASSERT_NE(map, nullptr);
    // Later children are drawn over earlier ones, so the runner's marker has to remain the last
    // child even after the crystals' markers were added.
    EXPECT_EQ(map->transform().children().back()->gameObject().name, "MarkerPlayer");
}

TEST_F(FieldTest, ChasersAndCrystalsCarryMarksThatOnlyTheRadarDraws) {
    LoadField();
    SkipStart();
    const std::vector<GameObject*> chasers = FindGameObjectsWithTag("Hunter");
    const std::vector<GameObject*> crystals = FindGameObjectsWithTag("Crystal");
    ASSERT_FALSE(chasers.empty());
    ASSERT_FALSE(crystals.empty());
    // Looks at direct children only, and gives null both when no child has the name and when that
    // child has no mesh renderer.
    auto markOf = [](GameObject* owner, const char* name) -> MeshRenderer* {
        for (Transform* child : owner->transform().children())
            if (child->gameObject().name == name)
                return child->gameObject().GetComponent<MeshRenderer>();
        return nullptr;
    };
    for (GameObject* chaser : chasers) ASSERT_NE(markOf(chaser, "RadarMark"), nullptr);
    for (GameObject* crystal : crystals) {
        MeshRenderer* arrow = markOf(crystal, "RadarArrow");
        ASSERT_NE(arrow, nullptr);
        EXPECT_NE(arrow->gameObject().GetComponent<MiniMapArrow>(), nullptr);
    }
    // Drawn by the radar, left out by the chase camera (the radar draws
    // every third frame: three frames hold one radar pass).
    const MaterialRef chaserMark = markOf(chasers[0], "RadarMark")->material;
    // Batches are told apart by material, so the first chaser's mark stands for the marks that
    // share it. Instances are summed rather than batches, because one batch can draw several
    // marks.
    int onRadar = 0, onScreen = 0, radarPasses = 0;
    RenderFrame frame;
    for (int i = 0; i < 3; ++i) {
        // Builds the frame without running the engine, so nothing moves between the three
        // pictures.
        engine.System<RenderSystem>().BuildFrame(frame);
        for (const RenderPass& pass : frame.passes) {
            if (pass.kind != PassKind::Scene) continue;
            // Adds 1 when the pass draws into the radar's picture and 0 otherwise.
            radarPasses += pass.target == RadarPicture();
            // A pass owns a run of the frame's common batch list, given by its first index and its
            // count. A pass with a target counts as radar, one without as the screen.
            for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b)
                if (frame.batches[b].material == chaserMark)
                    (pass.target ? onRadar : onScreen) += frame.batches[b].instanceCount;
        }
    }
    // Shows that the three frames did include a radar pass, so the counts below are about a radar
    // that was drawn.
    EXPECT_EQ(radarPasses, 1);
    EXPECT_GT(onRadar, 0);
    EXPECT_EQ(onScreen, 0);
}

TEST_F(FieldTest, KeyFStartsTheClosingShot) {
    LoadField();
    auto* finish = FindObjectOfType<SimpleFinishCam>();
    // The key is down for one whole frame and up for the next, and the shot has to stay on after
    // the release.
    Input::PressKey(Key::F);
    Frames(1);
    Input::ReleaseKey(Key::F);
    Frames(1);
    EXPECT_TRUE(finish->enabled());
}

}  // namespace
}  // namespace dash
