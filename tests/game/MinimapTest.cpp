/*
 * Covers the map screen and the radar by building small scenes, running a fixed number of frames
 * and reading back transforms, tags and flags. The map tests share a fixture with a canvas, a map
 * image and the runner's marker; items are tagged objects in the world, and the markers placed for
 * them are found by tags of their own. Expected marker places come from MapView::MapPosition,
 * which the first test pins down with literal numbers. Placing is delayed, so a test has to run
 * frames between asking for markers and counting them.
 */
#include "CameraFixture.h"
#include "content/FieldCameras.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/minimap/MapView.h"
#include "game/minimap/MiniMapArrow.h"
#include "game/minimap/MiniMapCamera.h"

namespace dash {
namespace {

using test::CameraTest;

void ExpectAt(const Vector2& got, const Vector2& want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST(MapProjectionTest, CityRectangleFillsTheMapSquare) {
    // Both axes run backwards: world x from 0 to -340 and z from 0 to -280 become -50 to 50, and
    // height plays no part. For x = -85 that is -50 + 85 / 340 * 100 = -25. The last case lies
    // outside the rectangle and is not clamped: -50 - 40 / 340 * 100 = -61.765.
    struct Case {
        Vector3 world;
        Vector2 map;
    };
    for (Case c : {Case{{-170, 3, -140}, {0, 0}}, Case{{0, 0, 0}, {-50, -50}},
                   Case{{-340, 20, -280}, {50, 50}}, Case{{-85, 5, -210}, {-25, 25}},
                   Case{{-340, 0, 0}, {50, -50}}, Case{{40, 0, 28}, {-61.765f, -60}}})
        ExpectAt(MapView::MapPosition(c.world), c.map);
}

class MapViewTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        Screen::SetSize(1280, 720);
        GameObject* canvas = CreateGameObject("Canvas");
        auto* rt = canvas->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->sizeDelta = {0, 0};
        map = CreateGameObject("ImageMap", &canvas->transform());
        map->AddComponent<RectTransform>()->sizeDelta = {100, 100};
        GameObject* marker = CreateGameObject("MarkerPlayer", &map->transform());
        marker->AddComponent<RectTransform>()->sizeDelta = {8, 8};
        markerPlayer = marker->AddComponent<Image>();
    }
    // The references are filled in after the component is added but before the caller runs a
    // frame. A test that wants one of them missing clears it in the same gap.
    MapView* AddMapView() {
        auto* view = map->AddComponent<MapView>();
        view->imageMap = map;
        view->markerPlayer = markerPlayer;
        view->markerPrefabs = {CrystalMarkerTemplate(), HeartMarkerTemplate()};
        return view;
    }
    GameObject* AddItem(const char* tag, Vector3 position) {
        GameObject* item = CreateGameObject(tag);
        item->tag = tag;
        item->transform().SetPosition(position);
        return item;
    }
    std::vector<GameObject*> Markers(const char* tag = "MarkerCrystal") {
        return FindGameObjectsWithTag(tag);
    }
    Vector2 Anchored(GameObject* o) { return o->GetComponent<RectTransform>()->anchoredPosition(); }

    GameObject* map = nullptr;
    Image* markerPlayer = nullptr;
};

TEST_F(MapViewTest, CrystalsGetMarkersOneSecondAfterTheStart) {
    AddRunner({-170, 1, -140});
    const Vector3 crystals[] = {{-85, 5, -210}, {-300, 2, -20}, {-10, 1, -270}};
    for (Vector3 p : crystals) AddItem("Crystal", p);
    AddMapView();
    Frames(63);  // 1.05 s
    EXPECT_TRUE(Markers().empty());
    Frames(5);  // 1.13 s
    std::vector<GameObject*> markers = Markers();
    ASSERT_EQ(markers.size(), 3u);
    // Markers are matched to crystals by index, so this relies on the tag search returning them in
    // the order the crystals were created.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(markers[i]->transform().parent(), &map->transform());
        ExpectAt(Anchored(markers[i]), MapView::MapPosition(crystals[i]), "crystal");
    }
    EXPECT_TRUE(Markers("MarkerHeart").empty());
}

TEST_F(MapViewTest, PlacingAgainReplacesTheMarkersAndTheRunnersStaysOnTop) {
    AddRunner({-170, 1, -140});
    AddItem("Crystal", {-85, 5, -210});
    GameObject* taken = AddItem("Crystal", {-300, 2, -20});
    MapView* view = AddMapView();
    Frames(70);
    ASSERT_EQ(Markers().size(), 2u);
    // Siblings are drawn in order, so the last child lies on top; new markers must not end up
    // behind it in the list.
    EXPECT_EQ(map->transform().children().back(), &markerPlayer->transform());
    // A crystal picked up keeps its marker until the markers are placed again.
    Destroy(taken);
    // One crystal gone and two added make three in the world. A count of two shows that the map
    // does not refresh by itself, and three after the request shows that the old markers were
    // replaced; adding to them would give five.
    AddItem("Crystal", {-10, 1, -270});
    AddItem("Crystal", {-200, 1, -100});
    Frames(1);
    EXPECT_EQ(Markers().size(), 2u);
    view->ShowMarkerCrystals();
    Frames(7);
    EXPECT_EQ(Markers().size(), 3u);
    EXPECT_EQ(map->transform().childCount(), 4);  // three markers and the runner's
    EXPECT_EQ(map->transform().children().back(), &markerPlayer->transform());
}

TEST_F(MapViewTest, HeartsGetMarkersOfTheirOwnOnRequest) {
    AddRunner();
    AddItem("Crystal", {-85, 5, -210});
    AddItem("Heart", {-170, 0, -140});
    MapView* view = AddMapView();
    Frames(70);
    view->ShowMarkerHearts();
    Frames(7);
    ASSERT_EQ(Markers("MarkerHeart").size(), 1u);
    ExpectAt(Anchored(Markers("MarkerHeart")[0]), {0, 0});
    EXPECT_EQ(Markers().size(), 1u);  // the crystals' stay as they were
}

TEST_F(MapViewTest, RunnersMarkerFollowsTheRunner) {
    GameObject* runner = AddRunner({-170, 1, -140});
    AddMapView();
    Frames(1);
    ExpectAt(Anchored(&markerPlayer->gameObject()), {0, 0});
    // The height of 30 must not shift the marker: the world origin maps to the corner (-50, -50)
    // at any height.
    runner->transform().SetPosition({0, 30, 0});
    Frames(1);
    ExpectAt(Anchored(&markerPlayer->gameObject()), {-50, -50});
}

TEST_F(MapViewTest, MissingTemplateIsLoggedAndPlacesNothing) {
    AddRunner();
    AddItem("Crystal", {-85, 5, -210});
    MapView* view = AddMapView();
    // Cleared before the first frame, so the placing that comes a second later finds no template
    // and has to log and give up.
    view->markerPrefabs.clear();
    Frames(70);
    EXPECT_TRUE(Markers().empty());
    EXPECT_TRUE(Log::Contains("MapView: no map image or no MarkerCrystal template"));
}

TEST_F(CameraTest, RadarLooksDownOnTheRunnerWithItsHeadingUp) {
    GameObject* runner = AddRunner({-100, 4, -50}, 30);
    GameObject* frame = CreateGameObject("RaderFrame");
    GameObject* radar = CreateGameObject("MiniMapCamera");
    radar->AddComponent<MiniMapCamera>()->m_RaderFrame = frame;
    Frames(1);
    const Transform& t = radar->transform();
    EXPECT_NEAR(glm::distance(t.position(), Vector3(-100, 104, -50)), 0, 1e-4f);
    EXPECT_NEAR(glm::dot(t.forward(), -vec3::up), 1, 1e-5f);
    // Looking straight down leaves the camera's up vector lying flat, free to carry the heading. A
    // dot product of 1 means the runner's way ahead points to the top of the picture.
    EXPECT_NEAR(glm::dot(t.up(), runner->transform().forward()), 1, 1e-5f);
    EXPECT_NEAR(glm::distance(frame->transform().position(), Vector3(-100, -10, -50)), 0, 1e-4f);
    runner->transform().SetPositionAndRotation({-20, 0, -200}, Euler(0, 264, 0));
    Frames(1);
    EXPECT_NEAR(glm::dot(t.up(), runner->transform().forward()), 1, 1e-5f);
    EXPECT_NEAR(frame->transform().position().z, -200, 1e-4f);
}

TEST_F(CameraTest, RadarArrowShowsOnlyWhileTheRunnerIsNearerThan45) {
    struct Case {
        float distance;
        bool drawn;
    };
    GameObject* runner = AddRunner();
    GameObject* arrow = CreateGameObject("Arrow");
    arrow->transform().SetPosition({0, 0, 0});
    auto* mesh = arrow->AddComponent<MeshRenderer>();
    arrow->AddComponent<MiniMapArrow>();
    // Exactly 45 already hides the arrow. The final case brings the runner back after far ones:
    // hiding switches off the mesh renderer, and the arrow still has to notice the return.
    for (Case c : {Case{10, true}, Case{44.99f, true}, Case{45, false}, Case{45.01f, false},
                   Case{200, false}, Case{0, true}}) {
        runner->transform().SetPosition({c.distance, 0, 0});
        Frames(1);
        EXPECT_EQ(mesh->enabled(), c.drawn) << c.distance;
    }
}

}  // namespace
}  // namespace dash
