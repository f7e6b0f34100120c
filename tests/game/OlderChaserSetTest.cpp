/*
 * Exercises the legacy chaser parts and the runner's legacy health with real physics and animation
 * frames in a small yard. The brain places a target marker, the driver holds a target and consumes
 * jump requests, the sensor raises those requests, and the motor turns a Move call into rotation
 * and velocity. Tests isolate the part they look at by disabling the driver or the agent, or by
 * calling Move or Update directly. Table cases share one scene, so each destroys its objects and
 * runs a frame before the next begins.
 */
#include "ChaserFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/chasers/legacy/Kyle.h"
#include "game/chasers/legacy/KyleAILeg.h"
#include "game/chasers/legacy/KyleJumpSensor.h"
#include "game/chasers/legacy/KyleLeg.h"
#include "game/chasers/legacy/PlayerHealth.h"

namespace dash {
namespace {

using test::AddStaticBox;
using test::ChaserTest;

/// Drives a KyleLeg straight ahead every frame, as a driver would.
class WalkAhead : public Component {
public:
    // A missing KyleLeg is skipped. The direction is the body's own forward, so the motor gets a
    // walk with nothing to turn toward.
    void Update() override {
        if (auto* leg = gameObject().GetComponent<KyleLeg>())
            leg->Move(transform().forward(), false, false);
    }
};

class OlderChaserSetTest : public ChaserTest {
protected:
    void SetUp() override {
        ChaserTest::SetUp();
        LoadChaserYard({30, 0, 30}, [](Scene& s) {
            AddStaticBox(s, "Wall", {20, 2, 10}, {1, 4, 10});
        });
    }
    // Builds the motor with its companions but no driver or agent, so the test decides when Move
    // is called. KyleLeg goes on last, after the body, capsule, animator and audio source, all
    // inside one batch.
    KyleLeg* AddOlderMotor(Vector3 at) {
        SceneManager::BeginBatch();
        GameObject* o = CreateGameObject("OlderMotor");
        o->transform().SetPosition(at);
        o->AddComponent<Rigidbody>();
        auto* capsule = o->AddComponent<CapsuleCollider>();
        capsule->center = {0, 0.9f, 0};
        capsule->radius = 0.35f;
        o->AddComponent<Animator>()->SetController(ChaserController());
        o->AddComponent<AudioSource>();
        auto* leg = o->AddComponent<KyleLeg>();
        SceneManager::EndBatch();
        return leg;
    }
};

TEST_F(OlderChaserSetTest, OlderMotorStartsWithAShortRayAndFindsItsPartsBeforeItsFirstFrame) {
    KyleLeg* leg = AddOlderMotor({10, 0, 20});
    EXPECT_FLOAT_EQ(leg->m_GroundCheckDistance, 0.1f);
    EXPECT_FLOAT_EQ(leg->m_MoveSpeedMultiplier, 1);
    // The same Move is made before and after the first frame: the early one must leave the
    // rotation alone, the later one must turn the body at once.
    const Quaternion before = leg->transform().rotation();
    leg->Move({1, 0, 0}, false, false);  // not started: no companions yet
    EXPECT_EQ(leg->transform().rotation(), before);
    Frames(1);
    leg->Move({1, 0, 0}, false, false);
    EXPECT_NE(leg->transform().rotation(), before);
    // AddOlderMotor leaves the constraints alone, so this value is set by the motor itself.
    EXPECT_EQ(leg->gameObject().GetComponent<Rigidbody>()->constraints, Rigidbody::FreezeRotation);
}

TEST_F(OlderChaserSetTest, OlderMotorTurnsTheWalkingAnimationIntoVelocity) {
    struct Case {
        float multiplier;
    };
    for (Case c : {Case{1}, Case{2}}) {
        KyleLeg* leg = AddOlderMotor({10, 0, 20});
        leg->m_GroundCheckDistance = 0.3f;  // 0.1 ends right at the feet
        leg->m_MoveSpeedMultiplier = c.multiplier;
        leg->gameObject().AddComponent<WalkAhead>();
        Frames(40);  // "Forward" has risen to the walk
        auto* anim = leg->gameObject().GetComponent<Animator>();
        auto* body = leg->gameObject().GetComponent<Rigidbody>();
        ASSERT_TRUE(leg->m_IsGrounded);
        // deltaPosition is the animation's movement over one frame, so dividing by the frame's
        // time gives units per second: 0.05 units in 1/60 s would be 3.
        const Vector3 expected = anim->deltaPosition() * c.multiplier / Time::deltaTime();
        // Guards the comparisons below: with a motionless animation both sides would be zero and
        // agree without proving anything.
        EXPECT_GT(expected.z, 1);
        EXPECT_NEAR(body->velocity().x, expected.x, 1e-3f) << c.multiplier;
        EXPECT_NEAR(body->velocity().z, expected.z, 1e-3f) << c.multiplier;
        Destroy(&leg->gameObject());
        Frames(1);
    }
}

TEST_F(OlderChaserSetTest, OlderDriverPlaysTheJumpSoundWhenItConsumesARequest) {
    GameObject* kyle = Instantiate(*KyleTemplate(), {10, 0, 20}, kIdentity);
    Frames(1);
    auto* driver = kyle->GetComponent<KyleAILeg>();
    auto* source = kyle->GetComponent<AudioSource>();
    driver->target = AddMarker({5, 0, 30});
    Frames(2);
    // Compared as a difference, because sounds played in the first frames would already be in the
    // count.
    const int before = source->oneShotCount();
    // A single frame has to do everything: clear the request, play the sound, take the motor off
    // the ground and switch the agent off.
    driver->jump = true;
    Frames(1);
    EXPECT_FALSE(driver->jump);
    EXPECT_EQ(source->oneShotCount(), before + 1);  // the driver's sound; the motor has none
    EXPECT_FALSE(driver->character()->m_IsGrounded);
    EXPECT_FALSE(driver->agent()->enabled());
}

TEST_F(OlderChaserSetTest, OlderSensorJumpsAtAnythingButTheRunnerOrAnotherOlderChaser) {
    struct Case {
        const char* tag;
        float runnerAbove;
        bool jumps;
    };
    // The same untagged obstacle brings a jump when the runner is 1 unit above the chaser and none
    // at 0.05. A Hunter counts as an obstacle here, unlike Player and Kyle.
    for (Case c : {Case{"Untagged", 1, true}, Case{"Untagged", 0.05f, false},
                   Case{"Player", 1, false}, Case{"Kyle", 1, false}, Case{"Hunter", 1, true}}) {
        GameObject* kyle = Instantiate(*KyleTemplate(), {10, 0, 20}, kIdentity);
        Frames(1);
        auto* driver = kyle->GetComponent<KyleAILeg>();
        driver->SetEnabled(false);  // the request stays for the test to read
        runner->transform().SetPosition({30, kyle->transform().position().y + c.runnerAbove, 30});
        // Something with a body moves into the volume in front of the chaser.
        GameObject* thing = CreateGameObject("Thing");
        thing->tag = c.tag;
        thing->transform().SetPosition(kyle->transform().position() + Vector3(0, 0.7f, 3));
        thing->AddComponent<SphereCollider>()->radius = 0.3f;
        auto* body = thing->AddComponent<Rigidbody>();
        body->useGravity = false;
        Frames(1);
        // Starting 3 units ahead, the body covers about 3.3 units in 40 frames at this speed,
        // enough to reach the chaser. Without gravity it keeps its height of 0.7 on the way.
        body->SetVelocity({0, 0, -5});
        Frames(40);
        EXPECT_EQ(driver->jump, c.jumps) << c.tag << " " << c.runnerAbove;
        Destroy(kyle);
        Destroy(thing);
        Frames(1);
    }
}

TEST_F(OlderChaserSetTest, OlderBrainHuntsOnlyWithin20AndKeepsItsPointWithoutAPath) {
    struct Case {
        float distance;
        bool hunted;
    };
    // The limit is exclusive: 19.9 is hunted and 20 is not. The wall from SetUp stands at x = 20,
    // between the chaser at x = 10 and the runner, so distance decides and not a clear view.
    for (Case c : {Case{19.9f, true}, Case{20, false}, Case{25, false}}) {
        SceneManager::BeginBatch();
        GameObject* o = CreateGameObject("Older");
        o->transform().SetPosition({10, 0, 10});
        BuildChaserBody(*o);
        o->AddComponent<HunterLeg>();
        auto* driver = o->AddComponent<HunterAILeg>();
        auto* brain = o->AddComponent<Kyle>();
        SceneManager::EndBatch();
        Frames(1);
        runner->transform().SetPosition(o->transform().position() + Vector3(c.distance, 0, 0));
        // With driver and agent off the chaser stays where it is, so the distance set above still
        // holds when Update is called by hand.
        driver->SetEnabled(false);
        o->GetComponent<NavMeshAgent>()->SetEnabled(false);
        Play(true);
        brain->Update();
        const bool onRunner = glm::distance(brain->marker()->transform().position(),
                                            runner->transform().position()) < 1e-4f;
        EXPECT_EQ(onRunner, c.hunted) << c.distance;
        EXPECT_EQ(brain->marker()->name, "KyleTarget");
        // A root object does not go when the chaser is destroyed, so the marker needs removing on
        // its own; the last check of the test looks for leftovers.
        EXPECT_EQ(brain->marker()->transform().parent(), nullptr);
        if (!c.hunted) {
            // Unlike the current brain, an agent without a path keeps the wander point.
            o->GetComponent<NavMeshAgent>()->SetEnabled(true);
            const Vector3 point = brain->marker()->transform().position();
            // These two conditions set up the check: the point is well away from the chaser and
            // the agent has no path. The second Update must then leave the point exactly as it
            // was.
            ASSERT_GT(glm::distance(point, o->transform().position()), 10);
            ASSERT_FALSE(o->GetComponent<NavMeshAgent>()->hasPath());
            brain->Update();
            EXPECT_EQ(brain->marker()->transform().position(), point);
        }
        Play(false);
        Destroy(o);
        Frames(1);
    }
    Frames(1);
    EXPECT_EQ(Find("KyleTarget"), nullptr);  // each went with its chaser
}

class PlayerHealthTest : public ChaserTest {
protected:
    void SetUp() override {
        ChaserTest::SetUp();
        LoadChaserYard({30, 0, 30});
        // The animator receives the Death trigger that the tests count, and one frame runs before
        // a test starts changing health.
        runner->AddComponent<Animator>();
        health = runner->AddComponent<PlayerHealth>();
        Frames(1);
    }
    PlayerHealth* health = nullptr;
};

TEST_F(PlayerHealthTest, HealthDrainsOnePerSecondWhileTheMatchRuns) {
    Frames(60);
    EXPECT_FLOAT_EQ(health->health(), 100);  // not running
    Play(true);
    Frames(60);
    EXPECT_NEAR(health->health(), 99, 1e-3f);
}

TEST_F(PlayerHealthTest, TouchingTheGroundDrainsTenMorePerSecond) {
    // A sphere of radius 0.5 centred at height 0.5 just touches the ground, so it settles within
    // the ten frames.
    runner->transform().SetPosition({30, 0.5f, 30});
    runner->AddComponent<SphereCollider>()->radius = 0.5f;
    runner->AddComponent<Rigidbody>();
    Frames(10);  // resting on the ground
    Play(true);
    const float before = health->health();
    // At about 50 physics steps per second, a step in contact costs 10 / 50 = 0.2, so the
    // tolerance of 0.3 absorbs one step more or less.
    Frames(60);
    // One per second, and 10 per second over each physics step in contact (about 50).
    EXPECT_NEAR(before - health->health(), 11, 0.3f);
}

TEST_F(PlayerHealthTest, ZeroIsAliveAndTheFirstDropBelowFiresDeathOnce) {
    Play(true);
    auto* anim = runner->GetComponent<Animator>();
    health->WeaponOwner("Saurus");
    // 100 - 100 = 0 still counts as alive, since death needs a value below zero. The next half
    // point gives -0.5 and fires the trigger.
    health->ChangeHealth(-100);
    EXPECT_EQ(health->health(), 0);
    EXPECT_FALSE(health->dead());
    EXPECT_EQ(anim->TriggerCount("Death"), 0);
    health->ChangeHealth(-0.5f);
    EXPECT_TRUE(health->dead());
    EXPECT_EQ(anim->TriggerCount("Death"), 1);
    health->ChangeHealth(-5);
    Frames(5);
    EXPECT_EQ(anim->TriggerCount("Death"), 1);
    EXPECT_LT(health->health(), -5);  // still changed while dead
}

TEST_F(PlayerHealthTest, HealthNeverRisesAboveItsStartAndNeedsTheRightWeaponOwner) {
    Play(true);
    health->ChangeHealth(-30);  // no weapon owner yet: ignored
    EXPECT_FLOAT_EQ(health->health(), 100);
    health->WeaponOwner("Raptor");
    health->ChangeHealth(-30);
    EXPECT_FLOAT_EQ(health->health(), 100);
    // No frame runs between these calls, so the drain takes nothing and the values are exact. The
    // gain of 25 is cut off at 100; without the cap the last hit would leave 95.
    health->WeaponOwner("Saurus");
    health->ChangeHealth(25);
    EXPECT_FLOAT_EQ(health->health(), 100);
    health->ChangeHealth(-30);
    EXPECT_FLOAT_EQ(health->health(), 70);
}

TEST_F(PlayerHealthTest, WeaponOwnerIsFrozenOnceDead) {
    Play(true);
    health->WeaponOwner("Saurus");
    // Leaves 100 - 150 = -50. If the later change to Raptor were accepted, the last hit would be
    // ignored and health would stay at -50 instead of reaching -51.
    health->ChangeHealth(-150);
    ASSERT_TRUE(health->dead());
    health->WeaponOwner("Raptor");
    health->ChangeHealth(-1);
    EXPECT_FLOAT_EQ(health->health(), -51);
}

}  // namespace
}  // namespace dash
