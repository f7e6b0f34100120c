/*
 * Builds small object trees and scenes and checks what can be found, messaged, loaded and
 * destroyed, and at which moment. Scene loads and the destruction of objects are deferred: the
 * request is only noted, and the end of RunFrame carries it out, or ProcessLoads for loads alone,
 * so the tests run one of these before they look. Builders registered under a name supply the
 * content of each load. Small components and a system record what they see during Awake, Start,
 * OnDestroy and the load hook, and the tests then read those records.
 */
#include <gmock/gmock.h>

#include "TestScene.h"
#include "engine/core/SingleInstance.h"

namespace dash {
namespace {

using test::SceneTest;

// Records the messages it gets. The returned bool tells whether it handled the message, and
// SendMessage reports false when no component did.
class Receiver : public Component {
public:
    int hides = 0;
    std::string lastArg;
    bool HandleMessage(std::string_view m, const MessageArg& arg) override {
        if (m == "Hide") {
            ++hides;
            return true;
        }
        if (m == "Say") {
            // The cast throws unless the argument holds exactly a std::string, so a sender has to
            // wrap a literal, as in std::string("hello").
            lastArg = std::any_cast<std::string>(arg);
            return true;
        }
        return false;
    }
};

TEST_F(SceneTest, FindsSkipInactiveObjectsAndTheirChildren) {
    GameObject* panel = CreateGameObject("Panel");
    GameObject* label = CreateGameObject("Label", &panel->transform());
    label->tag = "Hunter";
    label->AddComponent<Receiver>();
    EXPECT_EQ(Find("Label"), label);
    EXPECT_EQ(FindWithTag("Hunter"), label);
    EXPECT_EQ(FindObjectsOfType<Receiver>().size(), 1u);
    // Only the parent is switched off. The label keeps its own flag, so activeSelf() stays true
    // while activeInHierarchy() turns false, and the searches go by the latter.
    panel->SetActive(false);
    EXPECT_FALSE(label->activeInHierarchy());
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(Find("Label"), nullptr);
    EXPECT_EQ(FindWithTag("Hunter"), nullptr);
    EXPECT_TRUE(FindObjectsOfType<Receiver>().empty());
    // Passing true includes inactive objects in the search.
    EXPECT_EQ(FindObjectsOfType<Receiver>(true).size(), 1u);
    EXPECT_EQ(panel->GetComponentInChildren<Receiver>(), nullptr);
    EXPECT_NE(panel->GetComponentInChildren<Receiver>(true), nullptr);
}

TEST_F(SceneTest, ComponentLookupsOnObjectChildrenAndParents) {
    GameObject* root = CreateGameObject("root");
    GameObject* mid = CreateGameObject("mid", &root->transform());
    GameObject* leaf = CreateGameObject("leaf", &mid->transform());
    auto* r = mid->AddComponent<Receiver>();
    // GetComponent looks at the object alone; the other two lookups go down to descendants or up
    // through ancestors.
    EXPECT_EQ(root->GetComponent<Receiver>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Receiver>(), r);
    EXPECT_EQ(leaf->GetComponentInParent<Receiver>(), r);
    EXPECT_EQ(&leaf->transform().root()->gameObject(), root);
}

TEST_F(SceneTest, HierarchyOrderIsDepthFirst) {
    GameObject* a = CreateGameObject("a");
    GameObject* b = CreateGameObject("b");
    CreateGameObject("a1", &a->transform());
    CreateGameObject("b1", &b->transform());
    CreateGameObject("a2", &a->transform());
    std::vector<std::string> names;
    ForEachObject([&](GameObject& o) {
        names.push_back(o.name);
        // Returning true lets the walk go on to the next object.
        return true;
    });
    // The objects were made in the order a, b, a1, b1, a2. The walk finishes the whole tree of a
    // before b, with siblings in the order of creation.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a1", "a2", "b", "b1"}));
}

TEST_F(SceneTest, MessagesReachNamedOperationsAndNothingElse) {
    GameObject* banner = CreateGameObject("QuarnAdBanner");
    auto* r = banner->AddComponent<Receiver>();
    EXPECT_TRUE(banner->SendMessage("Hide"));
    EXPECT_TRUE(banner->SendMessage("Say", std::string("hello")));
    EXPECT_FALSE(banner->SendMessage("NoSuchOperation"));
    EXPECT_EQ(r->hides, 1);
    EXPECT_EQ(r->lastArg, "hello");
    EXPECT_EQ(Find("QuarnInterstitial"), nullptr);  // absent: nothing to send to
}

TEST_F(SceneTest, DestroyedComponentHandlesNoMoreMessages) {
    // A destroyed component stays in memory until its object goes, but it is gone
    // for the game at once: a message is not its to handle.
    GameObject* banner = CreateGameObject("QuarnAdBanner");
    auto* gone = banner->AddComponent<Receiver>();
    // Two receivers sit on one object, so the message has to pass over the destroyed one and still
    // reach the other.
    auto* kept = banner->AddComponent<Receiver>();
    Destroy(gone);
    EXPECT_TRUE(banner->SendMessage("Hide"));
    EXPECT_EQ(gone->hides, 0);
    EXPECT_EQ(kept->hides, 1);
    Destroy(kept);
    EXPECT_FALSE(banner->SendMessage("Hide"));
    EXPECT_EQ(kept->hides, 1);
}

TEST_F(SceneTest, HandlesReadEmptyOnceTheTargetIsGone) {
    GameObject* o = CreateGameObject("o");
    auto* r = o->AddComponent<Receiver>();
    Handle<Receiver> h = r;
    Handle<GameObject> g = o;
    EXPECT_EQ(h.Get(), r);
    Destroy(o);
    EXPECT_TRUE(g);  // still there until the end of the frame
    // The end of this frame removes the object together with its component. The raw pointers must
    // not be followed after it, while the handles read empty.
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(h);
    EXPECT_FALSE(g);
}

// Asks for a second scene while its own is still being loaded, and notes in Start whether that
// scene's object is there.
class AdditiveLoader : public Component {
public:
    void Awake() override { SceneManager::LoadScene("City", LoadSceneMode::Additive); }
    void Start() override { sawCity = Find("Street") != nullptr; }
    bool sawCity = false;
};

// Keeps the number of loaded scenes at the time of the hook; a later call overwrites it.
class LoadWatcher : public EngineSystem {
public:
    void OnScenesLoaded() override { scenesAtHook = SceneManager::loadedScenes().size(); }
    size_t scenesAtHook = 0;
};

TEST_F(SceneTest, AdditiveLoadFromAwakeCompletesBeforeAnyStart) {
    // Asking for the system makes the engine create it, so this has to come before the load whose
    // hook it records.
    auto& watcher = engine.System<LoadWatcher>();
    SceneManager::RegisterBuilder("City", [](Scene& s) { s.CreateObject("Street"); });
    SceneManager::RegisterBuilder(
        "Play", [](Scene& s) { s.CreateObject("Setup")->AddComponent<AdditiveLoader>(); });
    SceneManager::LoadScene("Play");
    engine.RunFrame(1.0 / 60);  // the load happens at this frame's end
    // "Play" has replaced the fixture's scene, and the load requested from Awake was completed
    // within the same frame end, which makes two.
    ASSERT_EQ(SceneManager::loadedScenes().size(), 2u);
    EXPECT_EQ(watcher.scenesAtHook, 2u);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Play");
    engine.RunFrame(1.0 / 60);
    auto* loader = FindObjectOfType<AdditiveLoader>();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->sawCity);
}

TEST_F(SceneTest, SingleLoadReplacesEveryLoadedSceneAndNotifiesEach) {
    SceneManager::RegisterBuilder("City", [](Scene& s) { s.CreateObject("Street"); });
    SceneManager::LoadScene("City", LoadSceneMode::Additive);
    // Carries out the waiting load without running a frame.
    engine.ProcessLoads();
    std::vector<std::string> unloaded;
    int id =
        SceneManager::SubscribeSceneUnloaded([&](const Scene& s) { unloaded.push_back(s.name()); });
    GameObject* survivor = CreateGameObject("Survivor");
    // Takes the object out of the fate of its scene, so the load below leaves it alive.
    DontDestroyOnLoad(survivor);
    // The scene of the same name is already loaded. It is unloaded and built afresh, so it is
    // among those notified.
    SceneManager::LoadScene("Test");
    engine.RunFrame(1.0 / 60);
    // The callback writes to the local `unloaded`, so it must be gone before that vector is.
    SceneManager::UnsubscribeSceneUnloaded(id);
    EXPECT_THAT(unloaded, ::testing::UnorderedElementsAre("Test", "City"));
    EXPECT_EQ(Find("Street"), nullptr);
    EXPECT_NE(Find("Survivor"), nullptr);
    EXPECT_EQ(SceneManager::loadedScenes().size(), 1u);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndIgnored) {
    SceneManager::LoadScene("Nowhere");
    engine.RunFrame(1.0 / 60);
    EXPECT_TRUE(Log::Contains("Nowhere"));
    // A load that cannot be done leaves the current scene in place.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Test");
}

TEST_F(SceneTest, UnloadDestroysRootsInReverseCreationOrderEachAfterItsChildren) {
    std::vector<std::string> destroyed;
    struct Goodbye : Component {
        std::vector<std::string>* log = nullptr;
        // `log` is followed without a check, so the builder sets it as soon as it adds the
        // component.
        void OnDestroy() override { log->push_back(gameObject().name); }
    };
    SceneManager::RegisterBuilder("Street", [&](Scene& s) {
        for (const char* name : {"first", "second", "third"}) {
            GameObject* root = s.CreateObject(name);
            root->AddComponent<Goodbye>()->log = &destroyed;
            GameObject* child = s.CreateObject(std::string(name) + ".child", &root->transform());
            child->AddComponent<Goodbye>()->log = &destroyed;
        }
    });
    SceneManager::LoadScene("Street");
    engine.ProcessLoads();
    // A single load unloads "Street", and that is what triggers the OnDestroy calls.
    SceneManager::LoadScene("Test");
    engine.ProcessLoads();
    // The roots were made first, second, third and go in reverse. Within each root the child is
    // logged before its parent.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"third.child", "third", "second.child", "second",
                                                   "first.child", "first"}));
}

TEST(SceneManagerTest, AdditiveLoadWithNoActiveSceneBecomesTheActiveOne) {
    // A bare engine is used instead of the fixture, whose own scene would already be active.
    Engine engine;
    SceneManager::RegisterBuilder("City", [](Scene&) {});
    SceneManager::RegisterBuilder("Extra", [](Scene&) {});
    ASSERT_EQ(SceneManager::GetActiveScene(), nullptr);
    SceneManager::LoadScene("City", LoadSceneMode::Additive);
    engine.ProcessLoads();
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "City");
    // New objects go into the active scene, which is why an additive load has to supply one when
    // there is none.
    EXPECT_EQ(CreateGameObject("Street")->scene(), SceneManager::GetActiveScene());
    SceneManager::LoadScene("Extra", LoadSceneMode::Additive);  // one is active now: it stays
    engine.ProcessLoads();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "City");
}

TEST_F(SceneTest, InstantiateBuildsTheTemplateUnderItsParentBeforeAwake) {
    struct Probe : Component {
        Vector3 seenAt{};
        bool hadChild = false;
        void Awake() override {
            seenAt = transform().position();
            hadChild = transform().childCount() == 1;
        }
    };
    ObjectTemplate tmpl{"Hunter", [](GameObject& o) {
                            o.tag = "Hunter";
                            // Awake must not run yet at this point: the child is made only on the
                            // next line, and the probe would see none.
                            o.AddComponent<Probe>();
                            CreateGameObject("Body", &o.transform());
                        }};
    GameObject* folder = CreateGameObject("HunterFolder");
    folder->transform().SetPosition({10, 0, 0});
    // The position is in world space. Under a folder at x = 10 the object ends up at x = 1, not
    // 11.
    GameObject* h = Instantiate(tmpl, {1, 2, 3}, kIdentity, &folder->transform());
    auto* probe = h->GetComponent<Probe>();
    EXPECT_EQ(h->transform().parent(), &folder->transform());
    EXPECT_NEAR(glm::distance(h->transform().position(), Vector3(1, 2, 3)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(probe->seenAt, Vector3(1, 2, 3)), 0, 1e-5f);
    EXPECT_TRUE(probe->hadChild);
    EXPECT_EQ(FindGameObjectsWithTag("Hunter").size(), 1u);
}

// The first instance is kept across scene loads, and a later one removes itself. `kept` stores
// which of the two this one was told to be.
class Survivor : public Component {
public:
    // Being static, the handle outlives both the scene and the test.
    static inline Handle<Survivor> instance;
    bool kept = false;
    void Awake() override { kept = PublishSurvivor(instance, this); }
};

// The opposite policy: the latest instance to wake takes over the handle.
class Newest : public Component {
public:
    static inline Handle<Newest> instance;
    void Awake() override { PublishNewest(instance, this); }
};

TEST_F(SceneTest, SurvivorStaysAcrossLoadsAndLaterDuplicatesRemoveThemselves) {
    SceneManager::RegisterBuilder("WithControllers", [](Scene& s) {
        s.CreateObject("Ads")->AddComponent<Survivor>();
        s.CreateObject("Hud")->AddComponent<Newest>();
    });
    SceneManager::LoadScene("WithControllers");
    engine.ProcessLoads();
    Survivor* first = Survivor::instance.Get();
    Newest* firstHud = Newest::instance.Get();
    ASSERT_TRUE(first && first->kept);
    // The same builder runs again and makes a second object of both kinds: one has to give way to
    // the first, the other to replace it.
    SceneManager::LoadScene("WithControllers");
    engine.RunFrame(1.0 / 60);  // loads at the frame's end: the duplicate is made
    engine.RunFrame(1.0 / 60);  // ... and gone at this one's
    EXPECT_EQ(Survivor::instance.Get(), first);
    EXPECT_EQ(FindObjectsOfType<Survivor>().size(), 1u);
    EXPECT_NE(Newest::instance.Get(), firstHud);
    EXPECT_NE(Newest::instance.Get(), nullptr);
    // Clears the static handle, so that a later test does not start with this one's instance.
    Survivor::instance.Reset();
}

}  // namespace
}  // namespace dash
