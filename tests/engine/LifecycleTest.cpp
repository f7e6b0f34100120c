/*
 * Pins down the order in which the engine calls component hooks over frames, scene loads,
 * activation and destruction. Most tests attach components that append "id.Hook" to one global
 * list, run frames and compare the list with the full expected sequence, so an extra call fails as
 * much as a missing one. Callbacks inside the hooks let a test create, destroy or switch things
 * while the engine is walking its components. The last part replaces the call list by a check that
 * OnEnable and OnDisable strictly alternate, however the hooks interfere with the activation in
 * progress.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestScene.h"

namespace dash {
namespace {

// Global so that components of any class can write to it. The fixture empties it before each test,
// and tests clear it again to drop the start-up calls they do not want to compare.
std::vector<std::string> gCalls;

// Writes down its hooks as they are called. Where a hook has a callback, the entry is written
// first, so calls that the callback sets off appear after it in the list.
class Recorder : public Component {
public:
    explicit Recorder(std::string id, int order = 0) : id_(std::move(id)), order_(order) {}
    int ExecutionOrder() const override { return order_; }
    void Awake() override { gCalls.push_back(id_ + ".Awake"); }
    void OnEnable() override {
        gCalls.push_back(id_ + ".OnEnable");
        if (onEnable) onEnable();
    }
    void Start() override {
        gCalls.push_back(id_ + ".Start");
        if (onStart) onStart();
    }
    void FixedUpdate() override {
        if (recordFixed) gCalls.push_back(id_ + ".FixedUpdate");
    }
    // Shared by all recorders. Frames of 1/60 s are shorter than the 0.02 s fixed step, so some
    // contain no step at all; tests that run such frames turn this off to keep their lists
    // independent of that.
    static inline bool recordFixed = true;
    void Update() override {
        gCalls.push_back(id_ + ".Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { gCalls.push_back(id_ + ".LateUpdate"); }
    void OnDisable() override { gCalls.push_back(id_ + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(id_ + ".OnDestroy"); }
    // Empty unless a test sets them; the hooks check first, because calling an empty std::function
    // throws.
    std::function<void()> onUpdate;
    std::function<void()> onStart;
    std::function<void()> onEnable;

private:
    std::string id_;
    int order_;
};

class LifecycleTest : public test::SceneTest {
protected:
    // The flag is static and keeps what the previous test left in it, so it has to be set back
    // here.
    void SetUp() override {
        SceneTest::SetUp();
        gCalls.clear();
        Recorder::recordFixed = true;
    }
};

TEST_F(LifecycleTest, CallsFollowTheFrameOrder) {
    CreateGameObject("a")->AddComponent<Recorder>("a");
    // 0.02 s frames: exactly one fixed step each.
    engine.RunFrame(0.02);
    // A fixed step does run in this frame, but a component gets no FixedUpdate before its Start,
    // and Start comes after the fixed step. From the second frame on FixedUpdate leads the list.
    std::vector<std::string> expected = {"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                         "a.LateUpdate"};
    EXPECT_EQ(gCalls, expected);
    gCalls.clear();
    engine.RunFrame(0.02);
    expected = {"a.FixedUpdate", "a.Update", "a.LateUpdate"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    Recorder::recordFixed = false;
    auto* a = CreateGameObject("a")->AddComponent<Recorder>("a");
    engine.RunFrame(1.0 / 60);
    a->onUpdate = [a] {
        a->onUpdate = nullptr;
        CreateGameObject("b")->AddComponent<Recorder>("b");
    };
    gCalls.clear();
    engine.RunFrame(1.0 / 60);
    // The new component wakes and is enabled at once, inside a's Update, but gets neither Update
    // nor LateUpdate in the frame that made it.
    std::vector<std::string> expected = {"a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"};
    EXPECT_EQ(gCalls, expected);
    gCalls.clear();
    engine.RunFrame(1.0 / 60);
    // Pending Starts run before the first Update of the frame, so b starts ahead of a's Update
    // although a is older.
    expected = {"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, ExecutionOrderBeatsCreationOrder) {
    CreateGameObject("late")->AddComponent<Recorder>("late", 10);
    CreateGameObject("mid")->AddComponent<Recorder>("mid", 0);
    CreateGameObject("early")->AddComponent<Recorder>("early", -10);
    engine.RunFrame(1.0 / 60);
    std::vector<std::string> starts;
    // Awake and OnEnable are left out because they run as each component is added, here in
    // creation order. Only Start and Update are expected to follow the execution order.
    for (auto& c : gCalls)
        if (c.ends_with(".Start") || c.ends_with(".Update")) starts.push_back(c);
    std::vector<std::string> expected = {"early.Start",  "mid.Start",  "late.Start",
                                         "early.Update", "mid.Update", "late.Update"};
    EXPECT_EQ(starts, expected);
}

TEST_F(LifecycleTest, SceneBuildAwakensAfterTheWholeBatchInExecutionOrder) {
    // While a builder runs, added components do not wake at once as they do elsewhere; "built" is
    // noted last in the builder and still comes first in the list.
    SceneManager::RegisterBuilder("Built", [](Scene& s) {
        s.CreateObject("x")->AddComponent<Recorder>("x", 5);
        s.CreateObject("y")->AddComponent<Recorder>("y", -5);
        gCalls.push_back("built");
    });
    SceneManager::LoadScene("Built");
    // Carries out the requested load without running a frame, so no Start or Update gets into the
    // list.
    engine.ProcessLoads();
    // The lower order goes first, and each component gets its OnEnable directly after its own
    // Awake, before the next one wakes.
    std::vector<std::string> expected = {"built", "y.Awake", "y.OnEnable", "x.Awake", "x.OnEnable"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstActivated) {
    GameObject* o = CreateGameObject("o");
    o->SetActive(false);
    o->AddComponent<Recorder>("o");
    engine.RunFrame(1.0 / 60);
    EXPECT_TRUE(gCalls.empty());
    o->SetActive(true);
    engine.RunFrame(1.0 / 60);
    o->SetActive(false);
    // OnDisable comes straight from SetActive(false), as no frame runs after it. Before the first
    // activation even a whole frame had called nothing.
    std::vector<std::string> expected = {"o.Awake",  "o.OnEnable",   "o.Start",
                                         "o.Update", "o.LateUpdate", "o.OnDisable"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, ComponentAddedWhileItsObjectIsSwitchedOnWakesAndIsEnabledOnce) {
    struct Case {
        bool firstActivation;
        std::vector<std::string> expected;
    };
    // The new component b must show up once with both hooks in either case, whether it is enabled
    // by being added or by the activation still going on around it.
    const Case cases[] = {
        {true, {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}},
        {false, {"a.OnEnable", "b.Awake", "b.OnEnable"}},
    };
    for (const Case& c : cases) {
        GameObject* o = CreateGameObject("o");
        o->SetActive(false);
        auto* a = o->AddComponent<Recorder>("a");
        // Switching on and off once uses up a's Awake, so the switch under test brings only its
        // OnEnable.
        if (!c.firstActivation) {
            o->SetActive(true);
            o->SetActive(false);
        }
        gCalls.clear();
        a->onEnable = [o, a] {
            a->onEnable = nullptr;
            o->AddComponent<Recorder>("b");
        };
        o->SetActive(true);
        EXPECT_EQ(gCalls, c.expected) << (c.firstActivation ? "first activation" : "again");
    }
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesAndTogglingCallsEnableHooks) {
    auto* r = CreateGameObject("r")->AddComponent<Recorder>("r");
    engine.RunFrame(1.0 / 60);
    gCalls.clear();
    r->SetEnabled(false);
    engine.RunFrame(1.0 / 60);
    r->SetEnabled(true);
    // Both hooks come directly from the SetEnabled calls. The frame between them adds nothing, and
    // no frame runs after the component is enabled again.
    std::vector<std::string> expected = {"r.OnDisable", "r.OnEnable"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Recorder::recordFixed = false;
    GameObject* parent = CreateGameObject("p");
    parent->AddComponent<Recorder>("p");
    GameObject* child = CreateGameObject("c", &parent->transform());
    child->AddComponent<Recorder>("c");
    // A handle turns false when its object is destroyed, whereas the raw pointers would then
    // dangle, so the checks after the frame use the handles.
    Handle<GameObject> handle = parent;
    Handle<GameObject> childHandle = child;
    engine.RunFrame(1.0 / 60);
    auto* p = parent->GetComponent<Recorder>();
    // The parent is destroyed from its own Update, in the middle of the frame, which must not cut
    // short the calls still due in it.
    p->onUpdate = [parent] { Destroy(parent); };
    gCalls.clear();
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childHandle);
    // Both still got the frame's LateUpdate; the child goes with its parent.
    std::vector<std::string> expected = {"p.Update",     "c.Update",    "p.LateUpdate",
                                         "c.LateUpdate", "c.OnDisable", "c.OnDestroy",
                                         "p.OnDisable",  "p.OnDestroy"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, DelayedDestroyFallsDueAfterItsGameTime) {
    GameObject* o = CreateGameObject("o");
    Handle<GameObject> h = o;
    Destroy(o, 1.0f);
    // 59 frames are about 0.983 s, short of the delay; the sixtieth completes the second.
    Frames(59);
    EXPECT_TRUE(h);
    Frames(1);
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, ChildrenThatMoveDuringActivationDoNotHideTheirSiblings) {
    // Takes its object out of the parent's child list while the parent is still going through that
    // list. A walk by plain index would then step over c1, which has moved into the empty place.
    struct Leaver : Component {
        void OnEnable() override { transform().SetParent(nullptr); }
    };
    GameObject* parent = CreateGameObject("p");
    parent->SetActive(false);
    GameObject* first = CreateGameObject("c0", &parent->transform());
    first->AddComponent<Leaver>();
    GameObject* second = CreateGameObject("c1", &parent->transform());
    GameObject* third = CreateGameObject("c2", &parent->transform());
    // The children were made under an inactive parent, so this call is what activates them and
    // sets off the Leaver.
    parent->SetActive(true);
    EXPECT_TRUE(first->activeInHierarchy());
    // The first child stays active after leaving, now as a root object.
    EXPECT_EQ(first->transform().parent(), nullptr);
    EXPECT_TRUE(second->activeInHierarchy());
    EXPECT_TRUE(third->activeInHierarchy());
}

// Classes that override some hooks only, in each way a class can.
class Named : public Component {
public:
    // The parameter hides the member of the same name: inside the parentheses id is the argument.
    explicit Named(std::string id) : id(std::move(id)) {}
    void Say(const char* hook) { gCalls.push_back(id + "." + hook); }
    std::string id;
};
class OnlyUpdate : public Named {
public:
    using Named::Named;
    void Update() override { Say("Update"); }
};
// Declares no Update of its own, so a search for overrides has to look at inherited ones as well.
// Its order of 5 puts its Update after those at 0.
class UpdateFromItsBase : public OnlyUpdate {
public:
    using OnlyUpdate::OnlyUpdate;
    int ExecutionOrder() const override { return 5; }
};
class OnlyLateUpdate : public Named {
public:
    using Named::Named;
    int ExecutionOrder() const override { return -5; }
    void LateUpdate() override { Say("LateUpdate"); }
};
// The override is private: a virtual call through Component still reaches it, but code outside
// cannot name the member through this class.
class PrivateFixedUpdate : public Named {
public:
    using Named::Named;

private:
    void FixedUpdate() override { Say("FixedUpdate"); }
};
// Overrides none of the hooks, so its id must never turn up in the list.
class NoHooks : public Named {
public:
    using Named::Named;
};

TEST_F(LifecycleTest, EveryKindOfOverrideIsCalledInExecutionOrderAcrossClasses) {
    CreateGameObject("r")->AddComponent<Recorder>("r");
    CreateGameObject("u")->AddComponent<OnlyUpdate>("u");
    CreateGameObject("v")->AddComponent<UpdateFromItsBase>("v");
    CreateGameObject("l")->AddComponent<OnlyLateUpdate>("l");
    CreateGameObject("p")->AddComponent<PrivateFixedUpdate>("p");
    CreateGameObject("n")->AddComponent<NoHooks>("n");
    CreateGameObject("e")->AddComponent<Recorder>("e", -5);
    // The first frame takes in the waking and the Starts; the second then shows only the regular
    // calls, with exactly one fixed step.
    engine.RunFrame(0.02);
    gCalls.clear();
    engine.RunFrame(0.02);
    std::vector<std::string> expected = {
        "e.FixedUpdate", "r.FixedUpdate", "p.FixedUpdate",              // -5, then 0s by age
        "e.Update",      "r.Update",      "u.Update",      "v.Update",  // v's class is 5
        "l.LateUpdate",  "e.LateUpdate",  "r.LateUpdate"};              // both -5: l is older
    EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, ComponentMadeByAStartStartsInTheSameStepAndUpdatesInItsOrder) {
    Recorder::recordFixed = false;
    auto* a = CreateGameObject("a")->AddComponent<Recorder>("a");
    // The new component's order of -5 is lower than a's 0, so it should come first from then on,
    // although it was made while the Starts were already running.
    a->onStart = [] { CreateGameObject("b")->AddComponent<Recorder>("b", -5); };
    engine.RunFrame(1.0 / 60);
    // The new component is started in the same round and updates ahead of its maker. One made
    // during an Update would have to wait for the next frame to start.
    std::vector<std::string> expected = {"a.Awake",      "a.OnEnable",  "a.Start",  "b.Awake",
                                         "b.OnEnable",   "b.Start",     "b.Update", "a.Update",
                                         "b.LateUpdate", "a.LateUpdate"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, SwitchedOffComponentKeepsItsPlaceWhetherStartedOrNot) {
    Recorder::recordFixed = false;
    auto* a = CreateGameObject("a")->AddComponent<Recorder>("a");
    auto* b = CreateGameObject("b")->AddComponent<Recorder>("b");
    CreateGameObject("c")->AddComponent<Recorder>("c");
    b->SetEnabled(false);  // before its first frame: it does not start
    // Runs one frame and returns only its Start and Update calls, in order.
    auto updates = [this] {
        gCalls.clear();
        engine.RunFrame(1.0 / 60);
        std::vector<std::string> out;
        for (auto& call : gCalls)
            if (call.ends_with(".Update") || call.ends_with(".Start")) out.push_back(call);
        return out;
    };
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Start", "c.Start", "a.Update", "c.Update"}));
    b->SetEnabled(true);
    // The late Start does not cost b its place: it updates between a and c, as its creation order
    // says, and not behind them.
    EXPECT_EQ(updates(), (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "c.Update"}));
    a->SetEnabled(false);
    EXPECT_EQ(updates(), (std::vector<std::string>{"b.Update", "c.Update"}));
    a->SetEnabled(true);
    // After being switched back on, a is first again and gets no second Start.
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "b.Update", "c.Update"}));
}

TEST_F(LifecycleTest, ComponentDestroyedDuringAWalkIsSkippedAndTheRestKeepTheirOrder) {
    Recorder::recordFixed = false;
    auto* a = CreateGameObject("a")->AddComponent<Recorder>("a");
    auto* b = CreateGameObject("b")->AddComponent<Recorder>("b");
    auto* c = CreateGameObject("c")->AddComponent<Recorder>("c");
    CreateGameObject("d")->AddComponent<Recorder>("d");
    engine.RunFrame(1.0 / 60);
    // Destroys a single component, not its object, while the engine is between a and b in the same
    // Update walk.
    a->onUpdate = [a, b] {
        a->onUpdate = nullptr;
        Destroy(b);
    };
    gCalls.clear();
    engine.RunFrame(1.0 / 60);
    // Unlike an object, a component goes at once: b's OnDisable and OnDestroy run inside a's
    // Update, and its own Update is skipped. The walk must carry on with c and d without missing
    // either.
    std::vector<std::string> expected = {"a.Update",     "b.OnDisable", "b.OnDestroy",
                                         "c.Update",     "d.Update",    "a.LateUpdate",
                                         "c.LateUpdate", "d.LateUpdate"};
    EXPECT_EQ(gCalls, expected);
    engine.RunFrame(1.0 / 60);  // the lists close the gap
    Destroy(c);
    // Cleared after the Destroy, so c's own last calls are not part of the list compared below.
    gCalls.clear();
    engine.RunFrame(1.0 / 60);
    expected = {"a.Update", "d.Update", "a.LateUpdate", "d.LateUpdate"};
    EXPECT_EQ(gCalls, expected);
}

class CountingSystem : public EngineSystem {
public:
    int steps = 0;
    void FixedStep(float) override { ++steps; }
};

// A priority of -50 places it ahead of systems with a higher value, so it enters the order in
// front of the place the walk has reached.
class EarlySystem : public EngineSystem {
public:
    int Priority() const override { return -50; }
    int steps = 0;
    void FixedStep(float) override { ++steps; }
};

class MakerSystem : public EngineSystem {
public:
    int steps = 0;
    void FixedStep(float) override {
        ++steps;
        // Runs in each step, but only the first call creates the system; later calls find it
        // there.
        Engine::Get().System<EarlySystem>();  // made in the middle of a step
    }
};

TEST_F(LifecycleTest, SystemMadeDuringAStepJoinsFromTheNextStepInPriorityOrder) {
    auto& maker = engine.System<MakerSystem>();
    auto& counter = engine.System<CountingSystem>();
    engine.RunFrame(0.02);
    // The counts of exactly 1 show that inserting a system during the step made the walk neither
    // skip nor repeat another one.
    EXPECT_EQ(maker.steps, 1);
    EXPECT_EQ(counter.steps, 1);
    auto& early = engine.System<EarlySystem>();
    // Made during the step but not run in it, despite its priority; its first step comes with the
    // next frame.
    EXPECT_EQ(early.steps, 0);
    engine.RunFrame(0.02);
    EXPECT_EQ(maker.steps, 2);
    EXPECT_EQ(counter.steps, 2);
    EXPECT_EQ(early.steps, 1);
}

}  // namespace
}  // namespace dash

namespace dash {
namespace {

/// Counts its OnEnable/OnDisable and notes every call that breaks their
/// alternation: OnDisable without OnEnable, or OnEnable twice.
class Balance : public Component {
public:
    Balance(std::string id, std::vector<std::string>& faults)
        : id_(std::move(id)), faults_(faults) {}
    void OnEnable() override {
        if (live) faults_.push_back(id_ + ": OnEnable twice");
        // The state is updated before the callback, because the callback may switch the object off
        // and so call OnDisable from inside this one.
        live = true;
        ++enables;
        // The exchange empties the member first and then calls the old function, so a callback
        // that causes another OnEnable is not run again by it.
        if (onEnable) std::exchange(onEnable, nullptr)();
    }
    void OnDisable() override {
        if (!live) faults_.push_back(id_ + ": OnDisable without OnEnable");
        live = false;
        // Emptied before the call as above; a callback that switches the object on again would
        // otherwise run at each later switch-off.
        if (onDisable) std::exchange(onDisable, nullptr)();
    }
    bool live = false;
    int enables = 0;
    std::function<void()> onEnable;  // runs once
    std::function<void()> onDisable;

private:
    std::string id_;
    std::vector<std::string>& faults_;
};

/// An object with three components and a child with one; `woken` objects have
/// been active before, the others wake on the switch that is tested.
class ActivationReentryTest : public test::SceneTest {
protected:
    // Either way the object ends up inactive, and the test does the switching on. Without `woken`
    // it is switched off before the components are added, so they have not had their Awake. Parts
    // 0 to 2 are on the object and 3 is on the child. The list is appended to, so it must be empty
    // before the next Build.
    void Build(bool woken) {
        object = CreateGameObject("object");
        if (!woken) object->SetActive(false);
        for (const char* id : {"a", "b", "c"})
            parts.push_back(object->AddComponent<Balance>(id, faults));
        child = CreateGameObject("child", &object->transform());
        parts.push_back(child->AddComponent<Balance>("d", faults));
        if (woken) object->SetActive(false);
    }
    /// Every component is live exactly when it is active and enabled.
    void ExpectSettled(const std::string& where) {
        // Comparing with the engine's own answer also finds a hook that was never called, which
        // the alternation check alone would not notice.
        for (Balance* b : parts) EXPECT_EQ(b->live, b->isActiveAndEnabled()) << where;
        EXPECT_TRUE(faults.empty()) << where << ": " << (faults.empty() ? "" : faults.front());
    }
    GameObject* object = nullptr;
    GameObject* child = nullptr;
    std::vector<Balance*> parts;
    std::vector<std::string> faults;
};

TEST_F(ActivationReentryTest, OnEnableThatSwitchesItsObjectOffLeavesEveryComponentBalanced) {
    struct Case {
        bool woken;
        int switcher;  // the component whose OnEnable switches the object off
    };
    // Each component takes a turn as the switcher, with objects woken before and not. Switcher 3
    // is on the child, so there the parent is switched off from below during its own activation.
    const Case cases[] = {{true, 0},  {true, 1},  {true, 2},  {true, 3},
                          {false, 0}, {false, 1}, {false, 2}, {false, 3}};
    for (const Case& c : cases) {
        // Indexing the literal picks the component's letter for the failure message, 2 giving c.
        const std::string where = std::string(c.woken ? "woken" : "first activation") +
                                  ", switcher " + "abcd"[c.switcher];
        Build(c.woken);
        parts[c.switcher]->onEnable = [this] { object->SetActive(false); };
        object->SetActive(true);
        // The switch-off inside the hook has the last word, although the outer SetActive(true)
        // returns after it.
        EXPECT_FALSE(object->activeInHierarchy()) << where;
        EXPECT_FALSE(child->activeInHierarchy()) << where;
        ExpectSettled(where);
        // Once more without the switch: all on, then all off, each exactly once.
        for (Balance* b : parts) b->enables = 0;
        object->SetActive(true);
        // The callback was used up by the first switch, so this one runs undisturbed. Exactly 1
        // rules out both a component forgotten since the interrupted activation and one enabled
        // twice.
        for (Balance* b : parts) EXPECT_EQ(b->enables, 1) << where;
        ExpectSettled(where);
        object->SetActive(false);
        ExpectSettled(where);
        Destroy(object);
        // Destroying an object takes effect at the end of a frame. It is already off, so its
        // components must not get another OnDisable, which would be noted as a fault.
        Frames(1);
        EXPECT_TRUE(faults.empty()) << where;
        // The pointers are dead once the object is destroyed, and the next Build would append to
        // them.
        parts.clear();
        faults.clear();
    }
}

TEST_F(ActivationReentryTest, OnDisableThatSwitchesItsObjectBackOnLeavesEveryComponentBalanced) {
    for (int switcher = 0; switcher < 4; ++switcher) {
        const std::string where = std::string("switcher ") + "abcd"[switcher];
        Build(true);
        // Build leaves the object off, so it is switched on first to give the callback an
        // OnDisable to run in.
        object->SetActive(true);
        // Turns the object on again while it is still being switched off; some components may not
        // have had their OnDisable yet, and these must not get a second OnEnable.
        parts[switcher]->onDisable = [this] { object->SetActive(true); };
        object->SetActive(false);
        EXPECT_TRUE(object->activeInHierarchy()) << where;
        EXPECT_TRUE(child->activeInHierarchy()) << where;
        ExpectSettled(where);
        // The object is live here, so destroying it does disable the components. The callback has
        // been used up by then and cannot switch the object on again.
        Destroy(object);
        Frames(1);
        EXPECT_TRUE(faults.empty()) << where;
        parts.clear();
        faults.clear();
    }
}

TEST_F(ActivationReentryTest, OnEnableThatDisablesItselfGetsOneOnDisable) {
    Build(true);
    // The component is disabled from inside its own OnEnable, so its OnDisable arrives before that
    // OnEnable has returned.
    parts[1]->onEnable = [this] { parts[1]->SetEnabled(false); };
    object->SetActive(true);
    EXPECT_FALSE(parts[1]->enabled());
    ExpectSettled("self-disabled");
    // The component has had its OnDisable already, so the switch-off must pass it by; another call
    // would be noted as OnDisable without OnEnable.
    object->SetActive(false);
    ExpectSettled("switched off");
}

}  // namespace
}  // namespace dash
