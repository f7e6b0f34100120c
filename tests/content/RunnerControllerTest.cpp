// The runner's animator controller: its states and triggers, the root
// motion of its gaits, the foot contacts and the pose.
#include <gtest/gtest.h>

#include "content/RunnerController.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace dash {
namespace {

// Receives the footstep messages that the runner's animation events send to the components of its
// object. Returning false marks any other message as not handled here.
class FootCounter : public Component {
public:
    int steps = 0;
    bool HandleMessage(std::string_view message, const MessageArg&) override {
        if (message != "PlaySoundFootStep") return false;
        ++steps;
        return true;
    }
};

class RunnerControllerTest : public ::testing::Test {
protected:
    // The log is cleared first, so its lines date from this set-up on. ProcessLoads carries out
    // the load that LoadScene asked for, and the runner is created after it so that it belongs to
    // the "Test" scene.
    void SetUp() override {
        Log::Clear();
        SceneManager::RegisterBuilder("Test", [](Scene&) {});
        SceneManager::LoadScene("Test");
        engine.ProcessLoads();
        GameObject* runner = CreateGameObject("Player");
        anim = runner->AddComponent<Animator>();
        anim->SetController(RunnerController());
        feet = runner->AddComponent<FootCounter>();
    }
    std::string State() const { return std::string(anim->GetCurrentAnimatorStateInfo(0).name); }
    // The small tolerance keeps rounding in the summed time from adding a step: Run(2) makes
    // exactly 100 updates of 0.02 s. The tests call Advance directly, so no engine frame runs.
    void Run(float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) anim->Advance(dt);
    }
    Engine engine;
    Animator* anim = nullptr;
    FootCounter* feet = nullptr;
};

TEST_F(RunnerControllerTest, DeclaresWhatTheMotorAndTheMatchNeed) {
    // The streamed front() is evaluated only when the expectation fails, that is, when there is a
    // line to show.
    EXPECT_TRUE(Log::Lines().empty()) << Log::Lines().front();  // a clean definition
    const AnimatorController& c = *RunnerController();
    // The names are looked up in the controller and not through the animator, because an animator
    // adds an unknown name on its first set and would hide a missing declaration.
    for (const char* name :
         {"Forward", "Turn", "Jump", "JumpLeg", "Crouch", "OnGround", "Win", "Lose", "Attack"})
        EXPECT_GE(c.ParameterIndex(name), 0) << name;
    EXPECT_EQ(State(), "Grounded");
    // Nothing has set "OnGround" yet, so this is its declared default. With false the first update
    // would leave "Grounded".
    EXPECT_TRUE(anim->GetBool("OnGround"));
}

TEST_F(RunnerControllerTest, GaitsCarryTheRootAtTheirSpeeds) {
    struct Case {
        float forward;
        bool crouch;
        float speed;  // units per second
    };
    // The speeds are blended between the gaits: 0.75 lies halfway between walk (0.5) and run (1),
    // which gives 0.5 x (1.6 + 5.5) = 3.55. A negative input counts as standing still, and
    // crouching at full input gives 2 instead of the run speed.
    for (Case c :
         {Case{0, false, 0}, Case{0.5f, false, kRunnerWalkSpeed}, Case{1, false, kRunnerRunSpeed},
          Case{0.75f, false, 0.5f * (1.6f + 5.5f)}, Case{-0.5f, false, 0}, Case{1, true, 2.0f}}) {
        // With root motion off, deltaPosition stays zero and the moving cases would fail.
        anim->applyRootMotion = true;
        anim->SetFloat("Forward", c.forward);
        anim->SetBool("Crouch", c.crouch);
        anim->Advance(0.02f);
        // The move of one update divided by its length is the speed: 0.11 units in 0.02 s are 5.5
        // units per second.
        EXPECT_NEAR(Magnitude(anim->deltaPosition()) / 0.02f, c.speed, 1e-3f)
            << c.forward << (c.crouch ? " crouching" : "");
    }
}

TEST_F(RunnerControllerTest, LeavesTheGroundAndLandsWithOnGround) {
    anim->SetBool("OnGround", false);
    anim->Advance(0.02f);
    EXPECT_EQ(State(), "Airborne");
    anim->applyRootMotion = true;  // the motor turns it off in the air; nothing moves either way
    // On the ground this input would carry the root at run speed, so the zero below comes from the
    // airborne state itself.
    anim->SetFloat("Forward", 1);
    anim->Advance(0.02f);
    EXPECT_EQ(anim->deltaPosition(), vec3::zero);
    anim->SetBool("OnGround", true);
    anim->Advance(0.02f);
    EXPECT_EQ(State(), "Grounded");
}

TEST_F(RunnerControllerTest, TriggersLeadToTheirStatesAndAreConsumed) {
    struct Case {
        const char* trigger;
        bool onGround;
        const char* state;       // right after the trigger
        const char* afterwards;  // 2 s later
    };
    const Case cases[] = {
        {"Win", true, "Win", "Win"},
        {"Lose", true, "Lose", "Lose"},
        {"Lose", false, "Lose", "Lose"},
        {"Attack", true, "Attack", "Grounded"},
        {"Attack", false, "Attack", "Airborne"},
    };
    for (const Case& c : cases) {
        // Play enters the state directly. It is needed because "Win" and "Lose" have no way out,
        // and the next case would otherwise start in them.
        anim->Play("Grounded");
        anim->SetBool("OnGround", c.onGround);
        // This update lets the controller react to "OnGround" before the trigger is set, so the
        // cases with false start from "Airborne".
        anim->Advance(0.02f);
        anim->SetTrigger(c.trigger);
        anim->Advance(0.02f);
        EXPECT_EQ(State(), c.state) << c.trigger;
        EXPECT_FALSE(anim->IsTriggerSet(c.trigger)) << c.trigger;
        Run(2);
        // Two seconds are enough for an attack to run out and for the controller to settle in the
        // state that fits "OnGround". The end states are still held by then.
        EXPECT_EQ(State(), c.afterwards) << c.trigger;
    }
}

TEST_F(RunnerControllerTest, NothingLeavesTheEndOfARun) {
    for (const char* end : {"Win", "Lose"}) {
        anim->Play(end);
        // All the triggers are set at once, including the one that leads to the state being
        // played. None of them may move or replace it during the two seconds below.
        for (const char* trigger : {"Attack", "Win", "Lose"}) anim->SetTrigger(trigger);
        anim->SetBool("OnGround", false);
        Run(1);
        anim->SetBool("OnGround", true);
        Run(1);
        EXPECT_EQ(State(), end);
    }
}

TEST_F(RunnerControllerTest, FeetTouchDownTwicePerStrideAndNeverWhenStillOrInTheAir) {
    struct Case {
        float forward;
        bool onGround;
        float seconds;
        int steps;
    };
    // A run stride takes 0.7 s, a walk stride 1.1 s.
    for (Case c : {Case{1, true, 7, 20}, Case{0.5f, true, 11, 20}, Case{0, true, 5, 0},
                   Case{1, false, 5, 0}}) {
        // Starting at the beginning of the cycle makes the times whole numbers of strides: 7 s /
        // 0.7 s = 10 run strides and 11 s / 1.1 s = 10 walk strides, with two contacts each.
        anim->Play("Grounded");
        anim->SetFloat("Forward", c.forward);
        anim->SetBool("OnGround", c.onGround);
        feet->steps = 0;
        Run(c.seconds, 1.0f / 60);
        EXPECT_EQ(feet->steps, c.steps) << c.forward << (c.onGround ? "" : " in the air");
    }
}

TEST_F(RunnerControllerTest, RunningLegsSwingOppositeAndIdleLegsStayStill) {
    // The z part of the limb's direction is positive in front of the body, negative behind it and
    // zero when the limb hangs straight down. The pose is fetched anew at each call, so it follows
    // the latest Play and SetFloat without an Advance.
    auto forwardness = [&](HumanJoint j) { return LimbDirection(anim->GetPose()[j]).z; };
    anim->SetFloat("Forward", 1);
    // A quarter of the cycle is the moment when the left leg is far in front and the right leg far
    // behind.
    anim->Play("Grounded", 0.25f);
    EXPECT_GT(forwardness(HumanJoint::LeftUpperLeg), 0.5f);
    EXPECT_LT(forwardness(HumanJoint::RightUpperLeg), -0.5f);
    anim->SetFloat("Forward", 0);
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
        anim->Play("Grounded", t);
        EXPECT_NEAR(forwardness(HumanJoint::LeftUpperLeg), 0, 1e-5f) << t;
        EXPECT_NEAR(forwardness(HumanJoint::RightUpperLeg), 0, 1e-5f) << t;
    }
    // In the air the sign of "JumpLeg" picks the leg in front.
    anim->Play("Airborne");
    anim->SetFloat("JumpLeg", 0.8f);
    EXPECT_GT(forwardness(HumanJoint::LeftUpperLeg), forwardness(HumanJoint::RightUpperLeg));
    anim->SetFloat("JumpLeg", -0.8f);
    EXPECT_LT(forwardness(HumanJoint::LeftUpperLeg), forwardness(HumanJoint::RightUpperLeg));
}

}  // namespace
}  // namespace dash
