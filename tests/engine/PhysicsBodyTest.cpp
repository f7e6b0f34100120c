// Rigid bodies and the callbacks of the physics step: contacts, triggers,
// forces, constraints and kinematic bodies.
#include <algorithm>
#include <string>
#include <vector>

#include "TestScene.h"
#include "engine/physics/Physics.h"

namespace dash {
namespace {

/// Records every physics callback on its object as "object:Event:otherTag".
class ContactLog : public Component {
public:
    // The list is held by reference, so the logs of several objects in one test append to the same
    // vector and it keeps the order of events across objects.
    explicit ContactLog(std::vector<std::string>& log) : log_(log) {}
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }
    void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Add("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other); }
    // A copy of the argument from the latest collision event of whichever kind, Exit included, so
    // a test can look at it after the callback has returned.
    Collision lastCollision;
    // Optional hook, empty unless a test sets it. It lets a test disable or destroy the object
    // from inside the physics callback.
    std::function<void()> onEnter;

private:
    // The tag is that of the other object in the contact. The entry is written before the hook
    // runs, so it is in the log even when the hook destroys this object.
    void Add(const char* event, const Collision& c) {
        lastCollision = c;
        log_.push_back(name() + ":" + event + ":" + c.gameObject->tag);
        // The event is wrapped in a std::string because == on two const char* would compare
        // addresses, not text.
        if (onEnter && std::string(event) == "CollisionEnter") onEnter();
    }
    // Trigger callbacks pass a collider and no Collision, so lastCollision keeps its earlier value
    // here.
    void Add(const char* event, Collider& other) {
        log_.push_back(name() + ":" + event + ":" + other.tag());
    }
    std::vector<std::string>& log_;
};

// Gives each test the objects it lets collide and one shared log. Tests run frames, then count
// exact entries, and clear the log when only later events matter.
class PhysicsBodyTest : public test::SceneTest {
protected:
    static constexpr double kStep = 0.02;  // one fixed step per frame

    // The box is 1 high and centred at y = -0.5, so it spans -1 to 0 and reaches 10 units from the
    // origin along x and z. It has no Rigidbody, which makes it static. The tag is what the other
    // side's log shows.
    GameObject* Ground(const std::string& tag = "Ground") {
        GameObject* g = CreateGameObject("ground");
        g->tag = tag;
        g->transform().SetPosition({0, -0.5f, 0});  // top face at y = 0
        g->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
        g->AddComponent<ContactLog>(log);
        return g;
    }
    // Since the origin is at the feet, the height given is the gap to the ground: a runner at y =
    // 1 falls one metre before it lands.
    GameObject* Runner(const Vector3& at) {
        GameObject* r = CreateGameObject("runner");
        r->tag = "Player";
        r->transform().SetPosition(at);
        auto* capsule = r->AddComponent<CapsuleCollider>();
        capsule->center = {0, 1, 0};  // feet at the object's origin
        // The centre is a plain field, written here after the collider was added, so Refresh
        // follows it.
        capsule->Refresh();
        // Without frozen rotation the capsule could tip over, and the position of its feet would
        // no longer tell whether it rests.
        r->AddComponent<Rigidbody>()->constraints = Rigidbody::FreezeRotation;
        r->AddComponent<ContactLog>(log);
        return r;
    }
    // Matches whole entries, so object name, event and tag must all agree.
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }
    // Shared by the ContactLogs of a test; cleared between phases so that counts cover only what
    // came after.
    std::vector<std::string> log;
};

TEST_F(PhysicsBodyTest, CapsuleRestingOnBoxGetsEnterStayExit) {
    Ground();
    GameObject* runner = Runner({0, 1, 0});
    // 60 steps are 1.2 s. Falling 1 m takes about 0.45 s, or 23 steps, which leaves some 37 steps
    // in contact: enough for more than 30 Stay events, while Enter must still come only once.
    Frames(60, kStep);
    EXPECT_EQ(Count("runner:CollisionEnter:Ground"), 1);
    EXPECT_EQ(Count("ground:CollisionEnter:Player"), 1);
    EXPECT_GT(Count("runner:CollisionStay:Ground"), 30);
    EXPECT_EQ(Count("runner:CollisionExit:Ground"), 0);
    EXPECT_NEAR(runner->transform().position().y, 0, 0.05f);  // resting on the top face
    // A reference into the component, so it must be read before further frames overwrite the
    // stored collision.
    const Collision& c = runner->GetComponent<ContactLog>()->lastCollision;
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_GT(c.contacts[0].normal.y, 0.9f);  // from the ground toward the runner
    // The ground has no Rigidbody, so the collision carries none, but it still names the ground's
    // transform.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.transform, &Find("ground")->transform());

    log.clear();
    runner->transform().SetPosition({0, 10, 0});  // lifted away: teleported
    Frames(1, kStep);
    // One step after the teleport must end the contact on both sides, with no Stay in between.
    EXPECT_EQ(Count("runner:CollisionExit:Ground"), 1);
    EXPECT_EQ(Count("ground:CollisionExit:Player"), 1);
    EXPECT_EQ(Count("runner:CollisionStay:Ground"), 0);
    EXPECT_GT(runner->transform().position().y, 9.9f);
}

TEST_F(PhysicsBodyTest, SphereFallingThroughTriggerGetsEnterAndExitOnBothSides) {
    GameObject* zone = CreateGameObject("zone");
    zone->tag = "Goal";
    zone->AddComponent<BoxCollider>()->SetSize({4, 1, 4});
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    zone->AddComponent<ContactLog>(log);
    GameObject* ball = CreateGameObject("ball");
    ball->tag = "Ball";
    // The zone spans y = -0.5 to 0.5, so the ball, of radius 0.25, touches it while its centre is
    // between 0.75 and -0.75. It gets there after about 0.5 s and leaves after about 0.75 s, some
    // 12 steps later. At most about 0.15 m per step, it can't skip the zone, and there is time for
    // Stay events.
    ball->transform().SetPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<ContactLog>(log);
    Frames(100, kStep);  // falls about 49 m: through and well past
    EXPECT_EQ(Count("ball:TriggerEnter:Goal"), 1);
    EXPECT_EQ(Count("zone:TriggerEnter:Ball"), 1);
    EXPECT_EQ(Count("ball:TriggerExit:Goal"), 1);
    EXPECT_EQ(Count("zone:TriggerExit:Ball"), 1);
    EXPECT_GT(Count("ball:TriggerStay:Goal"), 0);
    // A trigger must not also report collisions, on either object.
    for (const std::string& entry : log) EXPECT_EQ(entry.find("Collision"), std::string::npos);
    auto enter = std::find(log.begin(), log.end(), "ball:TriggerEnter:Goal");
    auto exit = std::find(log.begin(), log.end(), "ball:TriggerExit:Goal");
    EXPECT_LT(enter, exit);
}

TEST_F(PhysicsBodyTest, ColliderMadeTriggerMidContactStopsContacts) {
    GameObject* ground = Ground();
    Runner({0, 0.5f, 0});
    Frames(30, kStep);
    // Fatal on failure, because the rest of the test needs a contact that already exists.
    ASSERT_EQ(Count("runner:CollisionEnter:Ground"), 1);
    log.clear();
    // The switch happens while the two touch, so a single step has to close the collision and open
    // the trigger overlap.
    ground->GetComponent<BoxCollider>()->SetTrigger(true);
    Frames(1, kStep);
    EXPECT_EQ(Count("runner:CollisionExit:Ground"), 1);
    EXPECT_EQ(Count("runner:TriggerEnter:Ground"), 1);
    EXPECT_EQ(Count("ground:TriggerEnter:Player"), 1);
    log.clear();
    Frames(5, kStep);
    // One Stay per step: the runner now sinks into the ground, but in these few steps it falls
    // only centimetres and remains inside the box.
    EXPECT_EQ(Count("runner:TriggerStay:Ground"), 5);
    for (const std::string& entry : log) EXPECT_EQ(entry.find("Collision"), std::string::npos);
}

TEST_F(PhysicsBodyTest, DisabledColliderEndsContactWithExitDestroyedOneSilently) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "disabled");
        log.clear();
        GameObject* ground = Ground();
        GameObject* runner = Runner({0, 0.5f, 0});
        // The raw pointer must not be used once the callback has destroyed the runner; the handle
        // can still be asked afterwards.
        Handle<GameObject> runnerHandle = runner;
        // The runner goes from inside its own Enter callback.
        runner->GetComponent<ContactLog>()->onEnter = [runner, destroy] {
            if (destroy)
                Destroy(runner);
            else
                runner->GetComponent<CapsuleCollider>()->SetEnabled(false);
        };
        Frames(30, kStep);
        EXPECT_EQ(Count("ground:CollisionEnter:Player"), 1);
        // The ground hears an Exit when the runner's collider is switched off, but none when the
        // runner is destroyed. In both cases the contact ends before any Stay.
        EXPECT_EQ(Count("ground:CollisionExit:Player"), destroy ? 0 : 1);
        EXPECT_EQ(Count("ground:CollisionStay:Player"), 0);
        // Both objects go, and a frame runs, so the second pass doesn't start with leftovers of
        // the first.
        Destroy(ground);
        Destroy(runnerHandle.Get());  // already gone when destroyed from its callback
        Frames(1, kStep);
    }
}

TEST_F(PhysicsBodyTest, AddForceChangesVelocityByItsModeInOneStep) {
    struct Case {
        Rigidbody::ForceMode mode;
        float expected;  // x velocity after one step of 0.02 s, F = 10, m = 2
    };
    // Expected values: Force gives 10 / 2 * 0.02 = 0.1, Acceleration ignores the mass and gives
    // 0.2, Impulse ignores the step and gives 5, VelocityChange ignores both and gives 10. All
    // four differ, so a mix-up of modes shows.
    const Case cases[] = {
        {Rigidbody::ForceMode::Force, 10 / 2.0f * 0.02f},
        {Rigidbody::ForceMode::Acceleration, 10 * 0.02f},
        {Rigidbody::ForceMode::Impulse, 10 / 2.0f},
        {Rigidbody::ForceMode::VelocityChange, 10},
    };
    for (const Case& c : cases) {
        GameObject* obj = CreateGameObject("body");
        obj->AddComponent<SphereCollider>();
        auto* rb = obj->AddComponent<Rigidbody>();
        rb->mass = 2;
        // Nothing but the added force should act on the body.
        rb->useGravity = false;
        rb->AddForce({10, 0, 0}, c.mode);
        Frames(1, kStep);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        Frames(1, kStep);  // a continuous force acts for one step only
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        EXPECT_GT(obj->transform().position().x, 0);
        // The next body is created at the origin too; switching this one off keeps them from
        // touching.
        obj->SetActive(false);
    }
}

TEST_F(PhysicsBodyTest, BodyFallsUnderGravityUnlessItIsOff) {
    for (bool gravity : {true, false}) {
        GameObject* obj = CreateGameObject("faller");
        // The two bodies fall or hover 10 units apart, so they can't collide.
        obj->transform().SetPosition({gravity ? 0.0f : 10.0f, 100, 0});
        obj->AddComponent<SphereCollider>();
        auto* rb = obj->AddComponent<Rigidbody>();
        rb->useGravity = gravity;
        Frames(50, kStep);  // 1 s
        EXPECT_NEAR(rb->velocity().y, gravity ? -9.81f : 0, 1e-3f);
        // Updating velocity before position gives 9.81 * 0.02 * 0.02 * (1 + ... + 50), about 5.0
        // m, while the exact curve gives 4.905 m. The tolerance admits both.
        EXPECT_NEAR(obj->transform().position().y, gravity ? 100 - 5.0f : 100, 0.15f);
    }
}

TEST_F(PhysicsBodyTest, FreezeRotationKeepsRotation) {
    for (int constraints : {int(Rigidbody::None), int(Rigidbody::FreezeRotation)}) {
        GameObject* obj = CreateGameObject("spinner");
        obj->AddComponent<BoxCollider>();
        auto* rb = obj->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->constraints = constraints;
        Frames(1, kStep);  // constraints apply from the next step
        // The spin is about 3.16 rad/s, so in 20 steps (0.4 s) a free body turns by roughly 72
        // degrees, far above the limit of 20.
        rb->SetAngularVelocity({0, 3, 1});
        Frames(20, kStep);
        // Two axes are summed because one alone misses a turn about itself: a spin around up
        // leaves up unchanged, and one around forward leaves forward unchanged.
        float turned = Angle(obj->transform().forward(), vec3::forward) +
                       Angle(obj->transform().up(), vec3::up);
        if (constraints == Rigidbody::None)
            EXPECT_GT(turned, 20);
        else
            EXPECT_LT(turned, 0.01f);
        obj->SetActive(false);
    }
}

TEST_F(PhysicsBodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    GameObject* pusher = CreateGameObject("pusher");
    pusher->AddComponent<BoxCollider>();
    auto* kinematic = pusher->AddComponent<Rigidbody>();
    kinematic->isKinematic = true;
    GameObject* ball = CreateGameObject("ball");
    // Box and sphere each reach 0.5 from their centres, so they meet once the pusher is at x =
    // 0.6. It ends at 1.5, which forces the ball to at least about 2.5, past the 2.4 checked
    // below.
    ball->transform().SetPosition({1.6f, 0, 0});
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->useGravity = false;
    for (int i = 0; i < 30; ++i) {
        pusher->transform().SetPosition({0.05f * (i + 1), 0, 0});
        Frames(1, kStep);
        // The body must have taken the transform's position within the same frame.
        EXPECT_NEAR(kinematic->position().x, 0.05f * (i + 1), 1e-5f);
    }
    EXPECT_GT(ball->transform().position().x, 1.6f + 0.8f);  // pushed ahead
    EXPECT_GT(rb->velocity().x, 0);
    EXPECT_EQ(pusher->transform().position().y, 0);  // not moved by the contact
}

TEST_F(PhysicsBodyTest, ChildCollidersMakeOneBodyAndReportOnTheBodysObject) {
    Ground();
    GameObject* cart = CreateGameObject("cart");
    cart->tag = "Cart";
    cart->transform().SetPosition({0, 1, 0});
    cart->AddComponent<Rigidbody>();
    cart->AddComponent<ContactLog>(log);
    // The wheels have no Rigidbody of their own; their colliders become shapes of the cart's body.
    for (float x : {-1.0f, 1.0f}) {
        GameObject* wheel = CreateGameObject("wheel", &cart->transform());
        wheel->transform().SetLocalPosition({x, 0, 0});
        wheel->AddComponent<SphereCollider>();
    }
    Frames(60, kStep);
    EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.05f);  // wheels rest on the ground
    EXPECT_EQ(Count("cart:CollisionEnter:Ground"), 2);         // one per wheel
    std::vector<Collider*> wheels;
    cart->GetComponentsInChildren(wheels);
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0]->attachedRigidbody(), cart->GetComponent<Rigidbody>());
    RaycastHit hit;
    // The ray drops onto the wheel at x = 1. The hit names that wheel's collider, but its
    // transform is that of the object with the body.
    ASSERT_TRUE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, wheels[1]);
    EXPECT_EQ(hit.transform, &cart->transform());

    // A wheel switched off leaves the body; its contact still ends on the body's object.
    wheels[0]->SetEnabled(false);
    Frames(2, kStep);
    // Just one Exit, since the other wheel still touches the ground.
    EXPECT_EQ(Count("cart:CollisionExit:Ground"), 1);
}

TEST_F(PhysicsBodyTest, ColliderMovedFromOneBodyToAnotherBelongsToTheNewOne) {
    Ground();
    GameObject* first = CreateGameObject("first");
    first->transform().SetPosition({-3, 1, 0});
    first->AddComponent<Rigidbody>();
    GameObject* part = CreateGameObject("part", &first->transform());
    auto* box = part->AddComponent<BoxCollider>();
    GameObject* second = CreateGameObject("second");
    second->transform().SetPosition({3, 1, 0});
    second->AddComponent<Rigidbody>();
    second->AddComponent<SphereCollider>();
    // Lets the first body step with the box before the box is taken away from it.
    Frames(5, kStep);
    // With false the local placement is kept, so the part jumps from x = -3 to the second body at
    // x = 3.
    part->transform().SetParent(&second->transform(), false);
    // The new body rebuilds (a collider joins it) and takes the moved shape; the
    // old body must let go of that shape first, or it steps with a freed one.
    CreateGameObject("extra", &second->transform())->AddComponent<SphereCollider>();
    Frames(30, kStep);
    EXPECT_EQ(box->attachedRigidbody(), second->GetComponent<Rigidbody>());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.transform, &second->transform());
    // The ray may still meet the ground at the old place; only a hit on the box would be wrong.
    EXPECT_FALSE(Physics::Raycast({-3, 10, 0}, {0, -1, 0}, hit) && hit.collider == box);
}

TEST_F(PhysicsBodyTest, ColliderReparentedUnderABodyJoinsItAndLeavesItWhenMovedOut) {
    Ground();
    // The body has no shape of its own: it falls through everything until the box joins.
    GameObject* crate = CreateGameObject("crate");
    crate->transform().SetPosition({0, 6, 0});
    auto* body = crate->AddComponent<Rigidbody>();
    crate->AddComponent<ContactLog>(log);
    // The box sits on a child of the moved object: the whole subtree follows.
    GameObject* part = CreateGameObject("part");
    part->transform().SetPosition({0, 5, 0});
    GameObject* panel = CreateGameObject("panel", &part->transform());
    auto* box = panel->AddComponent<BoxCollider>();
    // Three steps lower the crate by about 2 cm, while the box, still static, stays at y = 5.
    Frames(3, kStep);
    ASSERT_GT(crate->transform().position().y, 5.0f);

    // With true the world placement is kept, so the box joins nearly 1 m below the crate's origin.
    // When the box rests with its centre at 0.5, the crate is therefore at about 1.5.
    part->transform().SetParent(&crate->transform(), true);
    Frames(120, kStep);
    EXPECT_NEAR(crate->transform().position().y, 1.5f, 0.05f);  // rests on the box
    EXPECT_EQ(Count("crate:CollisionEnter:Ground"), 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_EQ(hit.transform, &crate->transform());

    // Out again: the box stays where it is as a static collider; the shapeless body falls.
    part->transform().SetParent(nullptr, true);
    Frames(60, kStep);
    // Without a shape the crate falls through both the box and the ground.
    EXPECT_LT(crate->transform().position().y, -1.0f);
    EXPECT_NEAR(panel->transform().position().y, 0.5f, 0.05f);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The box's centre is at 0.5 and its half height is 0.5, so its top is at 1.
    EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);
}

TEST_F(PhysicsBodyTest, ColliderMovedWithinItsBodyTakesItsNewPlaceInIt) {
    GameObject* cart = CreateGameObject("cart");
    // Kinematic, so the cart stays put without a ground and the rays can use fixed coordinates.
    cart->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* holder = CreateGameObject("holder", &cart->transform());
    holder->transform().SetLocalPosition({4, 0, 0});
    GameObject* wheel = CreateGameObject("wheel", &cart->transform());
    auto* sphere = wheel->AddComponent<SphereCollider>();
    Frames(2, kStep);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    // Local placement kept: the wheel moves four metres along x, still in the cart.
    wheel->transform().SetParent(&holder->transform(), false);
    Frames(1, kStep);
    // The old place must be empty as well, or the shape would have been added anew without being
    // moved.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    ASSERT_TRUE(Physics::Raycast({4, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_EQ(hit.transform, &cart->transform());
}

TEST_F(PhysicsBodyTest, TriggerReparentedUnderABodyRidesOnItAndStaysWhenMovedOut) {
    Ground();
    GameObject* cart = CreateGameObject("cart");
    cart->transform().SetPosition({0, 1, 0});
    auto* body = cart->AddComponent<Rigidbody>();
    // Without gravity the cart glides above the ground, and its speed along x isn't disturbed by
    // contact.
    body->useGravity = false;
    cart->AddComponent<SphereCollider>();
    GameObject* zone = CreateGameObject("zone");
    // The zone lies 2 units aside in z, so a ray at z = 2 misses the cart's sphere and can meet
    // the trigger, which these raycasts do report.
    zone->transform().SetPosition({0, 1, 2});
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->SetTrigger(true);
    Frames(2, kStep);

    zone->transform().SetParent(&cart->transform(), true);
    body->SetVelocity({4, 0, 0});
    Frames(25, kStep);  // half a second: two metres along x
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 10, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, trigger);
    EXPECT_EQ(hit.rigidbody, body);

    zone->transform().SetParent(nullptr, true);
    // The cart travels on towards x = 4. A zone still attached would go with it and the ray at x =
    // 2 would miss it.
    Frames(25, kStep);
    ASSERT_TRUE(Physics::Raycast({2, 10, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, trigger);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

}  // namespace
}  // namespace dash

namespace dash {
namespace {

// Uses an engine of its own and a registered scene builder in place of the fixture, so the objects
// come into being during a scene load.
TEST(PhysicsSceneTest, BodyBuiltInASceneTakesTheCollidersAddedBeforeIt) {
    Engine engine;
    std::vector<std::string> log;
    // The builder captures the log by reference and the components keep that reference, so the
    // vector has to be alive while the frames run.
    SceneManager::RegisterBuilder("PhysicsBatch", [&log](Scene& scene) {
        GameObject* ground = scene.CreateObject("ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {20, 1, 20};
        ground->tag = "Ground";
        GameObject* runner = scene.CreateObject("runner");
        runner->transform().SetPosition({0, 1, 0});
        runner->AddComponent<CapsuleCollider>()->center = {0, 1, 0};  // before the body
        runner->AddComponent<Rigidbody>();
        runner->AddComponent<ContactLog>(log);
    });
    SceneManager::LoadScene("PhysicsBatch");
    engine.ProcessLoads();
    PhysicsSystem& physics = engine.System<PhysicsSystem>();
    // Read before the first frame: both colliders must already be there, and the static ground
    // must not count as a body.
    EXPECT_EQ(physics.colliderCount(), 2);
    EXPECT_EQ(physics.bodyCount(), 1);
    // 40 steps are 0.8 s, enough for the fall of 1 m (about 0.45 s) and some rest on the ground.
    for (int i = 0; i < 40; ++i) engine.RunFrame(0.02);
    EXPECT_EQ(std::count(log.begin(), log.end(), "runner:CollisionEnter:Ground"), 1);
    EXPECT_NEAR(Find("runner")->transform().position().y, 0, 0.05f);
}

}  // namespace
}  // namespace dash

namespace dash {
namespace {

TEST_F(PhysicsBodyTest, FastFallPassesAThinFloorUnlessDetectionIsContinuous) {
    using Mode = Rigidbody::CollisionDetectionMode;
    struct Case {
        Mode mode;
        bool stops;
    };
    // The same drop is run once per mode, each with a fresh floor and runner, so only the
    // detection mode differs.
    for (Case c : {Case{Mode::Discrete, false}, Case{Mode::Continuous, true}}) {
        GameObject* floor = CreateGameObject("floor");
        floor->transform().SetPosition({0, -0.1f, 0});  // 0.2 thick, top at 0
        floor->AddComponent<BoxCollider>()->SetSize({20, 0.2f, 20});
        // At 4 units a step the feet go from 5 to 1 to -3. The capsule is 2 high, so its top is
        // then at -1, below the floor's underside at -0.2, and no step ends with the two
        // overlapping.
        GameObject* r = Runner({0, 5, 0});
        auto* body = r->GetComponent<Rigidbody>();
        body->collisionDetectionMode = c.mode;
        // 4 units a step: from above the floor to wholly below it in one step.
        body->SetVelocity({0, -200, 0});
        Frames(20, kStep);
        const float y = r->transform().position().y;
        // A runner that got through is tens of units down by now, so -0.5 separates the outcomes
        // clearly; the height is printed on failure.
        EXPECT_EQ(y > -0.5f, c.stops) << static_cast<int>(c.mode) << ": " << y;
        if (c.stops) {
            EXPECT_NEAR(y, 0, 0.1f);  // resting on it
        }
        // The next floor takes the same place, so the old pair is removed and a frame run before
        // the next mode.
        Destroy(r);
        Destroy(floor);
        Frames(1, kStep);
    }
}

}  // namespace
}  // namespace dash
