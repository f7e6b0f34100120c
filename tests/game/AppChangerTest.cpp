/*
 * Checks how the product name picks an edition and what a scene's AppChanger does with it: loading
 * the city, placing the runner, cloud and camera, and rewriting the title and licence. The fixture
 * registers a small scene for each edition, then Load sets the product name and builds a Setup
 * scene around the changer. The tests read the results straight after Load, and run frames only
 * where a component's Start and Update matter. The last test covers two other components, which
 * switch objects and renderers.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/AllMeshOff.h"
#include "game/world/AndroidChanger.h"
#include "game/world/AppChanger.h"

namespace dash {
namespace {

TEST(EditionChoiceTest, LastMatchingPrefixWins) {
    struct Case {
        const char* product;
        int index;
    };
    // Only the beginning of the name counts, and case matters: "MireloQuenbry" gives 2 and not 3,
    // while "velda" and " Velda" match nothing and give -1.
    for (Case c : {Case{"Velda Dash Off", 0}, Case{"Torsk Dash Off", 1}, Case{"Mirelo", 2},
                   Case{"Quenbry Dash Off", 3}, Case{"MireloQuenbry", 2}, Case{"Dash Off", -1},
                   Case{"velda", -1}, Case{"", -1}, Case{" Velda", -1}})
        EXPECT_EQ(AppChanger::ChooseEdition(c.product), c.index) << c.product;
}

TEST(EditionChoiceTest, ReplaceAllReplacesEveryOccurrence) {
    EXPECT_EQ(ReplaceAll("Velda Dash Off, Velda!", "Velda", "Torsk"), "Torsk Dash Off, Torsk!");
    EXPECT_EQ(ReplaceAll("Velda", "Velda", ""), "");
    // The text put in isn't searched again. If it were, replacing "a" with "aa" would never end.
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
}

/// Counts the frames its scene runs: Start once, then Update every frame.
class FrameProbe : public Component {
public:
    int starts = 0, updates = 0;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
};

class AppChangerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        // Each city is a single Street object, so finding one after a load shows that a city came
        // in beside Setup.
        for (const Edition& e : Editions())
            SceneManager::RegisterBuilder(e.key, [](Scene& s) { s.CreateObject("Street"); });
    }
    // These settings belong to the application and not to the fixture's engine, so they are put
    // back for the tests that follow.
    void TearDown() override {
        Application::SetProductName("Velda Dash Off");
        Application::SetSystemLanguage(SystemLanguage::English);
    }
    void Load(const std::string& product, bool withRunner) {
        // Set before the load, because the changer picks its edition while the load is carried
        // out.
        Application::SetProductName(product);
        SceneManager::RegisterBuilder("Setup", [withRunner](Scene& s) {
            s.CreateObject("SpawnCloud");
            if (withRunner) s.CreateObject("Runner")->tag = "Player";
            // The camera sits two levels below the rig, so moving the rig carries the camera
            // along.
            GameObject* rig = s.CreateObject("Rig");
            GameObject* pivot = s.CreateObject("Pivot", &rig->transform());
            s.CreateObject("Camera", &pivot->transform())->tag = "MainCamera";
            auto* changer = s.CreateObject("AppChanger")->AddComponent<AppChanger>();
            auto* title = s.CreateObject("Title")->AddComponent<Text>();
            title->text = "Velda Dash Off";
            changer->textTitle = title;
            auto* licence = s.CreateObject("Licence")->AddComponent<Text>();
            // The name stands here twice, so the licence comes out right only if both are
            // replaced.
            licence->text = "Map by Pellor (Pellor)";
            changer->textLicence = licence;
            s.CreateObject("Probe")->AddComponent<FrameProbe>();
        });
        SceneManager::LoadScene("Setup");
        engine.ProcessLoads();
    }
    // The object must exist and have a Text, as neither pointer is checked.
    std::string TextOf(const char* name) { return Find(name)->GetComponent<Text>()->text; }
    Engine engine;
};

TEST_F(AppChangerTest, MireloPlacesEverythingFromItsRow) {
    Load("Mirelo Dash Off", true);
    EXPECT_TRUE(Log::Contains("Appname:Mirelo"));
    ASSERT_NE(SceneManager::GetSceneByName("Mirelo"), nullptr);
    EXPECT_NE(Find("Street"), nullptr);
    Transform& runner = Find("Runner")->transform();
    EXPECT_NEAR(glm::distance(runner.position(), Vector3(-176.83f, 1, -40.54f)), 0, 1e-4f);
    EXPECT_NEAR(runner.eulerAngles().y, 241, 1e-3f);
    Transform& cloud = Find("SpawnCloud")->transform();
    EXPECT_NEAR(glm::distance(cloud.position(), Vector3(-160, 70, -127.5f)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(cloud.localScale(), Vector3(238.5f, 1, 198.5f)), 0, 1e-4f);
    // With a runner in the scene, the rig is put where the runner is.
    EXPECT_NEAR(glm::distance(Find("Rig")->transform().position(), runner.position()), 0, 1e-4f);
    EXPECT_EQ(TextOf("Title"), "Mirelo Dash Off");
    EXPECT_EQ(TextOf("Licence"), "Map by Fendal (Fendal)");
}

TEST_F(AppChangerTest, WithoutARunnerTheCameraTakesTheTablePosition) {
    Load("Quenbry Dash Off", false);
    Transform& camera = Find("Camera")->transform();
    EXPECT_NEAR(glm::distance(camera.position(), Vector3(-137, 13, -121)), 0, 1e-4f);
    EXPECT_NEAR(camera.eulerAngles().y, 264, 1e-3f);
}

TEST_F(AppChangerTest, JapaneseTitleIsTranslatedButTheLicenceIsNot) {
    Application::SetSystemLanguage(SystemLanguage::Japanese);
    Load("Torsk Dash Off", true);
    EXPECT_EQ(TextOf("Title"), "とるすくでかけっぴ");
    EXPECT_EQ(TextOf("Licence"), "Map by Brisco (Brisco)");
}

TEST_F(AppChangerTest, UnknownProductLoadsNoCityAndTheSceneStillStarts) {
    Load("Dash Off", true);
    EXPECT_TRUE(Log::Contains("Appname:"));
    // Contains alone would also pass with a name after the colon or with several lines. The count
    // shows that it was logged once.
    EXPECT_EQ(Log::Count("Appname:"), 1);
    // Setup alone: no edition matched, so no city was loaded.
    EXPECT_EQ(SceneManager::loadedScenes().size(), 1u);
    EXPECT_EQ(TextOf("Title"), " Dash Off");  // the title loses its place name
    EXPECT_EQ(TextOf("Licence"), "Map by Pellor (Pellor)");
    // Placement falls back to edition 0.
    EXPECT_NEAR(glm::distance(Find("Runner")->transform().position(), Vector3(-112.2f, 1.5f, -198)),
                0, 1e-4f);
    engine.RunFrame(1.0 / 60);
    engine.RunFrame(1.0 / 60);
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Setup");
    FrameProbe* probe = FindObjectOfType<FrameProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->starts, 1);
    // Exactly the two frames above, so Load itself runs no Update.
    EXPECT_EQ(probe->updates, 2);
}

TEST_F(AppChangerTest, DeviceChangersSwitchObjectsAndRenderers) {
    Load("Velda Dash Off", true);
    GameObject* target = CreateGameObject("Target");
    GameObject* fences = CreateGameObject("FenceRoot");
    auto* fence = CreateGameObject("Fence", &fences->transform())->AddComponent<MeshRenderer>();
    // The renderer sits on a child, so the changer has to search below fenceRoot to find it.
    GameObject* hidden = CreateGameObject("Hidden");
    auto* wall = CreateGameObject("Wall", &hidden->transform())->AddComponent<MeshRenderer>();
    auto material = std::make_shared<Material>(Material{"FenceAndroid", {}});
    auto* changer = CreateGameObject("Changer")->AddComponent<AndroidChanger>();
    changer->disableTargets = {target};
    changer->fenceRoot = fences;
    changer->fenceMaterialAndroid = material;
    hidden->AddComponent<AllMeshOff>();
    // These components are added after the load, so they need a frame to do their work.
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(target->activeSelf());
    // Compares pointers: the fence must share this very material, not hold an equal copy.
    EXPECT_EQ(fence->material, material);
    EXPECT_FALSE(wall->enabled());
    // Only the renderer is switched off. The object stays active, so whatever else it carries goes
    // on working.
    EXPECT_TRUE(wall->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace dash
