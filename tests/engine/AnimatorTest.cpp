// The Animator: parameters, the state machine and its triggers, normalised
// time, root motion, animation events, the animation hooks and the pose.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "TestScene.h"
#include "engine/anim/Animator.h"

namespace dash {
namespace {

using Type = AnimatorParameterType;
using Mode = ConditionMode;

// The defaults give a clip that stands still: no root speed and a pose without swing.
AnimationClipDef Clip(std::string name, float length, float rootSpeed = 0, ClipPose pose = {}) {
    AnimationClipDef c;
    c.name = std::move(name);
    c.length = length;
    c.rootSpeed = rootSpeed;
    c.pose = pose;
    return c;
}

/// Idle and walk blended by "Speed", a "Jump" state on a trigger that ends
/// after one cycle, and a "Sit" state entered from any state while "Sit" is true.
AnimatorControllerDef WalkerDef() {
    // The tests below depend on these numbers: the cycle lengths, the root speed, the event times
    // and the order of the states.
    AnimatorControllerDef d;
    d.name = "Walker";
    d.parameters = {{"Speed", Type::Float},
                    {"Turn", Type::Float},
                    {"Sit", Type::Bool},
                    {"Jump", Type::Trigger}};
    AnimatorStateDef walk{"Walk", {}};
    // The value of "Speed" is compared with the thresholds of the clips below: 0 is all "Stand", 1
    // is all "Step", and values between mix the two.
    walk.motion.blendParameter = "Speed";
    ClipPose stride;
    stride.legSwing = 30;
    stride.armSwing = 20;
    // A cycle of 0.5 s that carries the root at 2 units per second.
    AnimationClipDef step = Clip("Step", 0.5f, 2.0f, stride);
    // Event times are fractions of the cycle, not seconds. The argument is wrapped as a
    // std::string because Listener casts it back to exactly that type; a plain literal would make
    // the cast throw.
    step.events = {{0.25f, "FootDown", std::string("left")},
                   {0.75f, "FootDown", std::string("right")}};
    walk.motion.clips = {{0, Clip("Stand", 2)}, {1, step}};
    walk.motion.turnParameter = "Turn";
    // "Turn" at 1 turns the root by 90 degrees in a second.
    walk.motion.turnDegreesPerSecond = 90;
    AnimatorStateDef jump{"Jump", {}};
    jump.motion.clips = {{0, Clip("Leap", 0.4f)}};
    // A leap is played once and held at its end, until the exit time lets the state go.
    jump.motion.clips[0].clip.loop = false;
    // The position in this list is the state's index: "Walk" is 0 and serves as the default, "Sit"
    // is 2. "Sit" has no clips.
    d.states = {walk, jump, {"Sit", {}}};
    // An empty source name stands for any state. The transition from "Jump" to "Walk" has no
    // condition, only the exit time of 1.0, one full cycle.
    d.transitions = {
        {"", "Sit", {{Mode::If, "Sit"}}},
        {"Walk", "Jump", {{Mode::If, "Jump"}}},
        {"Jump", "Walk", {}, 1.0f},
        {"Sit", "Walk", {{Mode::IfNot, "Sit"}}},
    };
    return d;
}

/// Records the animation hooks and the messages the events send.
class Listener : public Component {
public:
    // Belongs to the test. While it is null the hooks are not recorded, so tests interested only
    // in the events can leave it unset.
    std::vector<std::string>* journal = nullptr;
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnAnimatorMove() override { Note("Move"); }
    void OnAnimatorIK(int layer) override { Note("IK" + std::to_string(layer)); }
    // Keeps the arguments in the order of arrival. any_cast throws if the argument is not a
    // std::string.
    bool HandleMessage(std::string_view message, const MessageArg& arg) override {
        if (message != "FootDown") return false;
        feet.push_back(std::any_cast<std::string>(arg));
        return true;
    }
    std::vector<std::string> feet;

private:
    void Note(const std::string& what) {
        if (journal) journal->push_back(what);
    }
};

// Gives each test a walker with its own controller, built from a fresh WalkerDef. Most tests step
// the animator with Advance, without running engine frames.
class AnimatorTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        walker = CreateGameObject("walker");
        anim = walker->AddComponent<Animator>();
        anim->SetController(AnimatorController::Create(WalkerDef()));
    }
    std::string State() const { return std::string(anim->GetCurrentAnimatorStateInfo(0).name); }
    GameObject* walker = nullptr;
    Animator* anim = nullptr;
};

// ---- Parameters ----------------------------------------------------------------

TEST_F(AnimatorTest, UnknownNamesReadAsZeroAndAreAddedOnFirstSet) {
    // Reading an unknown name gives the zero value of the type asked for. Setting one adds it, and
    // neither leaves a line in the log.
    EXPECT_EQ(anim->GetFloat("Nothing"), 0);
    EXPECT_FALSE(anim->GetBool("Nothing"));
    EXPECT_FALSE(anim->IsTriggerSet("Nothing"));
    anim->SetFloat("Extra", 2.5f);
    EXPECT_EQ(anim->GetFloat("Extra"), 2.5f);
    anim->SetTrigger("Wave");
    EXPECT_TRUE(anim->IsTriggerSet("Wave"));
    EXPECT_FALSE(Log::Contains("Animator"));
}

TEST_F(AnimatorTest, ParameterOfAnotherTypeIsLeftAloneAndLoggedOnce) {
    // Two equal calls have to give a single log line, and neither they nor the trigger call may
    // change the float or convert it.
    anim->SetBool("Speed", true);  // "Speed" is a float
    anim->SetBool("Speed", true);
    anim->SetTrigger("Speed");
    EXPECT_EQ(anim->GetFloat("Speed"), 0);
    EXPECT_FALSE(anim->GetBool("Speed"));
    EXPECT_EQ(Log::Count("Animator on 'walker': parameter \"Speed\" is a float, not a bool; the "
                         "call is ignored"),
              1);
}

TEST_F(AnimatorTest, DampedFloatApproachesItsTargetWithoutOvershoot) {
    float last = 0;
    for (int i = 0; i < 30; ++i) {
        // The last two values are the damping time and the time that has passed, so each call
        // moves the value part of the way.
        anim->SetFloat("Speed", 1, 0.1f, 0.02f);
        float now = anim->GetFloat("Speed");
        // Equality is allowed on both sides, because close to the target a step can be too small
        // to change the float.
        EXPECT_GE(now, last);
        EXPECT_LE(now, 1.0f);
        last = now;
    }
    EXPECT_GT(anim->GetFloat("Speed"), 0.99f);  // 0.6 s is six damping times
    anim->SetFloat("Speed", 0.25f);             // a direct set jumps there
    EXPECT_EQ(anim->GetFloat("Speed"), 0.25f);
}

TEST_F(AnimatorTest, NonFiniteFloatIsRefusedAndLoggedOncePerParameter) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float value, dampTime, deltaTime;  // dampTime < 0: the direct set
    };
    const Case cases[] = {
        {"NaN", kNaN, -1, 0},
        {"infinity", kInf, -1, 0},
        {"minus infinity", -kInf, -1, 0},
        {"damped NaN", kNaN, 0.1f, 0.02f},
        {"NaN damp time", 1, kNaN, 0.02f},
        {"NaN frame time", 1, 0.1f, kNaN},
        {"infinite frame time", 1, 0.1f, kInf},
    };
    for (const Case& c : cases) {
        Log::Clear();
        // A new animator for each case, because the line is logged once per parameter and an
        // animator that had already logged it would stay silent.
        auto* a = CreateGameObject("runner")->AddComponent<Animator>();
        a->SetController(AnimatorController::Create(WalkerDef()));
        // The last good value, which every bad call has to leave in place. It differs from both 0
        // and 1, so a reset or a jump to the target would show.
        a->SetFloat("Speed", 0.5f);
        for (int frame = 0; frame < 50; ++frame) {  // one second of a motor feeding it
            if (c.dampTime < 0)
                a->SetFloat("Speed", c.value);
            else
                a->SetFloat("Speed", c.value, c.dampTime, c.deltaTime);
            a->Advance(0.02f);
        }
        EXPECT_EQ(a->GetFloat("Speed"), 0.5f) << c.what;
        // The blend stays where the last good value put it: 1.25 cycles a second.
        EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f, 1e-4f) << c.what;
        const auto& lines = Log::Lines();
        // Only the start of the line is compared, so the wording after it is free. Fifty bad calls
        // have to give exactly one such line.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.starts_with(
                                        "Animator on 'runner': parameter \"Speed\" was given");
                                }),
                  1)
            << c.what;
        // A finite value afterwards is taken as usual.
        a->SetFloat("Speed", 1, 0.1f, 0.02f);
        // A value strictly between 0.5 and 1 shows that the damping goes on from the kept value
        // and was not spoiled by the bad input.
        EXPECT_GT(a->GetFloat("Speed"), 0.5f) << c.what;
        EXPECT_LT(a->GetFloat("Speed"), 1.0f) << c.what;
    }
}

TEST_F(AnimatorTest, NewControllerKeepsValuesOfMatchingType) {
    anim->SetFloat("Speed", 0.7f);
    // "Extra" is not in the controller. It exists only because it is set here, and it has to
    // survive the change of controller like a declared parameter.
    anim->SetBool("Extra", true);
    anim->SetController(AnimatorController::Create(WalkerDef()));
    EXPECT_EQ(anim->GetFloat("Speed"), 0.7f);
    EXPECT_TRUE(anim->GetBool("Extra"));
    EXPECT_EQ(State(), "Walk");
}

// ---- State machine ---------------------------------------------------------------

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
    anim->SetTrigger("Jump");
    EXPECT_TRUE(anim->IsTriggerSet("Jump"));
    anim->Advance(0.01f);
    EXPECT_EQ(State(), "Jump");
    EXPECT_FALSE(anim->IsTriggerSet("Jump"));
    // The count is still 1 after the trigger has been consumed, so it tells that the trigger was
    // set even when the flag no longer does.
    EXPECT_EQ(anim->TriggerCount("Jump"), 1);
    // A trigger no transition of the current state uses stays set until one does.
    anim->SetTrigger("Jump");
    anim->Advance(0.01f);
    EXPECT_EQ(State(), "Jump");
    EXPECT_TRUE(anim->IsTriggerSet("Jump"));
}

TEST_F(AnimatorTest, ExitTimeHoldsTheStateForOneCycle) {
    anim->SetTrigger("Jump");
    anim->Advance(0.01f);
    ASSERT_EQ(State(), "Jump");
    // The update that enters the state already counts towards it, so with its 0.01 s the leap
    // stands at 0.39 s, or 0.975 of a cycle, after this loop.
    for (int i = 0; i < 19; ++i) anim->Advance(0.02f);  // 0.38 s of the 0.4 s leap
    EXPECT_EQ(State(), "Jump");
    anim->Advance(0.02f);  // reaches 1.0
    anim->Advance(0.02f);  // leaves at the next update
    EXPECT_EQ(State(), "Walk");
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItsOwnTarget) {
    anim->SetBool("Sit", true);
    anim->Advance(0.1f);
    ASSERT_EQ(State(), "Sit");
    // "Sit" is still true, so the transition from any state still holds. Its target is the current
    // state, and it must not be taken again.
    anim->Advance(0.5f);
    // 0.1 s from the entering update plus 0.5 s. A state without clips runs one cycle per second;
    // a restart would have given 0.5.
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-5f);
    anim->SetBool("Sit", false);
    anim->Advance(0.1f);
    EXPECT_EQ(State(), "Walk");
}

TEST_F(AnimatorTest, OneTransitionPerUpdate) {
    // Sit, then at once (the same update) nothing else: the trigger waits.
    anim->SetBool("Sit", true);
    // Both transitions could fire from "Walk" in the first update, and the one to "Sit" is taken.
    // "Sit" does not use "Jump", so the trigger stays set.
    anim->SetTrigger("Jump");
    anim->Advance(0.01f);
    EXPECT_EQ(State(), "Sit");
    anim->SetBool("Sit", false);
    anim->Advance(0.01f);
    // The trigger is still waiting and "Walk" could go straight on to "Jump", but that has to wait
    // for the next update.
    EXPECT_EQ(State(), "Walk");
    anim->Advance(0.01f);
    EXPECT_EQ(State(), "Jump");
}

TEST_F(AnimatorTest, StateAnswersToItsNameAndFullPath) {
    AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Walk"));
    EXPECT_TRUE(info.IsName("Base Layer.Walk"));
    // The whole path has to match; a beginning of it is not enough.
    EXPECT_FALSE(info.IsName("Base Layer.Wal"));
    EXPECT_FALSE(info.IsName("Jump"));
    // The controller has no layer 1, so the returned state answers to no name.
    EXPECT_FALSE(anim->GetCurrentAnimatorStateInfo(1).IsName("Walk"));
    Animator* bare = CreateGameObject("bare")->AddComponent<Animator>();
    // Without a controller there is no state, and even the empty name must not match.
    EXPECT_FALSE(bare->GetCurrentAnimatorStateInfo(0).IsName(""));
}

TEST(AnimatorControllerTest, FaultyTransitionsAreLoggedAndLeftOut) {
    struct Case {
        AnimatorTransitionDef transition;
        // A part of the expected log line, enough to tell which fault was found.
        const char* line;
    };
    // Two cases name an unknown state, one an unknown parameter. The other three use a condition
    // that does not suit the type: If on a float, Greater on a bool and IfNot on a trigger.
    const Case cases[] = {
        {{"Walk", "Fly", {}}, "transition \"Walk\" -> \"Fly\" leads to an unknown state"},
        {{"Swim", "Walk", {}}, "transition \"Swim\" -> \"Walk\" starts at an unknown state"},
        {{"Walk", "Sit", {{Mode::If, "Sat"}}}, "names no parameter \"Sat\""},
        {{"Walk", "Sit", {{Mode::If, "Speed"}}}, "tests the float \"Speed\" in a way"},
        {{"", "Sit", {{Mode::Greater, "Sit", 0.5f}}}, "tests the bool \"Sit\" in a way"},
        {{"Walk", "Jump", {{Mode::IfNot, "Jump"}}}, "tests the trigger \"Jump\" in a way"},
    };
    for (const Case& c : cases) {
        Log::Clear();
        AnimatorControllerDef d = WalkerDef();
        // The faulty transition replaces all the others, so an empty list afterwards means that
        // exactly this one was dropped. Create still returns a controller.
        d.transitions = {c.transition};
        AnimatorControllerRef controller = AnimatorController::Create(d);
        EXPECT_TRUE(controller->transitions().empty()) << c.line;
        EXPECT_TRUE(Log::Contains(c.line)) << c.line;
    }
}

TEST(AnimatorControllerTest, MissingDefaultStateFallsBackToTheFirst) {
    Log::Clear();
    AnimatorControllerDef d = WalkerDef();
    // An unknown default is logged and replaced by index 0. The existing name "Sit" gives its
    // place in the list, 2.
    d.defaultState = "Dance";
    EXPECT_EQ(AnimatorController::Create(d)->defaultState(), 0);
    EXPECT_TRUE(Log::Contains("default state \"Dance\" does not exist; \"Walk\" is used"));
    d.defaultState = "Sit";
    EXPECT_EQ(AnimatorController::Create(d)->defaultState(), 2);
}

// ---- Time and root motion --------------------------------------------------------------

TEST_F(AnimatorTest, NormalisedTimeFollowsTheBlendedCycleAndTheSpeeds) {
    struct Case {
        float blend;          // "Speed"
        float animatorSpeed;  // Animator::speed
        // Whole cycles are kept in the normalised time, so it goes beyond 1: a 0.5 s step played
        // for a second gives 2.
        float cycles;         // after 1 s
    };
    // Stand is a 2 s cycle, Step 0.5 s: halfway the blend runs 0.5 x 0.5 + 0.5 x 2 cycles a second.
    for (Case c : {Case{0, 1, 0.5f}, Case{1, 1, 2}, Case{0.5f, 1, 1.25f}, Case{1, 1.5f, 3},
                   Case{1, 0, 0}, Case{2, 1, 2}, Case{-1, 1, 0.5f}}) {
        // Sets the time back to zero, so the cases do not add up. Blend values of 2 and -1 give
        // the same results as 1 and 0, since they are clamped to the outer clips.
        anim->Play("Walk");
        anim->SetFloat("Speed", c.blend);
        // The animator's speed multiplies the rate of the blend: 1.5 x 2 cycles a second gives 3,
        // and 0 stops the time.
        anim->speed = c.animatorSpeed;
        for (int i = 0; i < 50; ++i) anim->Advance(0.02f);
        EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, c.cycles, 1e-4f)
            << c.blend << " at speed " << c.animatorSpeed;
    }
}

TEST_F(AnimatorTest, RootMotionCarriesAlongTheForwardAxisOnlyWhileSwitchedOn) {
    // With the walker turned, its forward axis is no longer the world's z, so a motion along the
    // wrong axis would show in the z check.
    walker->transform().SetRotation(AngleAxis(90, vec3::up));  // facing +x
    anim->SetFloat("Speed", 1);
    anim->Advance(0.1f);
    EXPECT_EQ(anim->deltaPosition(), vec3::zero);  // applyRootMotion is off
    anim->applyRootMotion = true;
    anim->Advance(0.1f);
    EXPECT_NEAR(anim->deltaPosition().x, 0.2f, 1e-5f);  // 2 units/s for 0.1 s
    EXPECT_NEAR(anim->deltaPosition().z, 0, 1e-5f);
    anim->speed = 2;
    anim->Advance(0.1f);
    // The animator's speed also scales the root motion: 2 x 2 units per second for 0.1 s.
    EXPECT_NEAR(anim->deltaPosition().x, 0.4f, 1e-5f);
    // The root position lies one update's move ahead of the transform, which Advance itself leaves
    // where it was. Adding up the moves of both updates would give 0.6.
    EXPECT_NEAR(glm::length(anim->rootPosition() - walker->transform().position()), 0.4f, 1e-5f);
}

TEST_F(AnimatorTest, TurnParameterTurnsTheRootRightForPositiveValues) {
    anim->applyRootMotion = true;
    anim->SetFloat("Turn", 3);  // clamped to 1: 90 degrees per second
    anim->Advance(0.5f);
    Vector3 facing = anim->rootRotation() * vec3::forward;
    // Half a second at 90 degrees per second turns the root by 45 degrees.
    EXPECT_NEAR(facing.x, std::sin(45 * kDeg2Rad), 1e-4f);
    EXPECT_NEAR(facing.z, std::cos(45 * kDeg2Rad), 1e-4f);
    anim->SetFloat("Turn", -0.5f);
    anim->Advance(0.5f);
    // The turn is 22.5 degrees to the left, measured from the transform, which has not turned. Had
    // the first 45 degrees been kept, x would still be positive.
    EXPECT_LT((anim->rootRotation() * vec3::forward).x, 0);
}

// ---- Events and hooks ------------------------------------------------------------------

TEST_F(AnimatorTest, EventsFireOncePerCyclePointWhateverTheFrameLength) {
    auto* listener = walker->AddComponent<Listener>();
    anim->SetFloat("Speed", 1);
    // 0.125 s ends updates exactly on the contact points.
    for (float dt : {1.0f / 60, 0.02f, 0.125f, 0.1f, 0.3f}) {
        listener->feet.clear();
        anim->Play("Walk");
        // 3 s: six 0.5 s cycles, each with a left and a right contact.
        int steps = static_cast<int>(std::lround(3.0f / dt));
        for (int i = 0; i < steps; ++i) anim->Advance(dt);
        // Six cycles with two contacts each. At 0.3 s an update covers 0.6 of a cycle, so the one
        // from 1.2 to 1.8 passes both contacts and has to send them in order. At 0.125 s a contact
        // on the edge of two updates may be sent neither twice nor not at all.
        ASSERT_EQ(listener->feet.size(), 12u) << dt;
        for (size_t i = 0; i < listener->feet.size(); ++i)
            EXPECT_EQ(listener->feet[i], i % 2 == 0 ? "left" : "right") << dt;
    }
}

TEST_F(AnimatorTest, EventsOfTheLighterClipOfABlendStaySilent) {
    auto* listener = walker->AddComponent<Listener>();
    // "Stand" weighs 0.6 and "Step" 0.4. The 6 s cover more than six cycles, so the contact points
    // are passed many times without an event.
    anim->SetFloat("Speed", 0.4f);  // Stand leads the blend
    for (int i = 0; i < 300; ++i) anim->Advance(0.02f);
    EXPECT_TRUE(listener->feet.empty());
    anim->SetFloat("Speed", 0.6f);  // Step leads
    for (int i = 0; i < 300; ++i) anim->Advance(0.02f);
    EXPECT_FALSE(listener->feet.empty());
}

TEST_F(AnimatorTest, HooksRunInTheAnimationStepBetweenUpdateAndLateUpdate) {
    std::vector<std::string> journal;
    auto* listener = walker->AddComponent<Listener>();
    listener->journal = &journal;
    Frames(1);  // starts the listener
    // The first frame also starts the listener, so its entries are dropped and a whole ordinary
    // frame is recorded.
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Update", "Move", "IK0", "LateUpdate"}));

    journal.clear();
    // Without the animator the two animation hooks stop, while the ordinary updates of the same
    // object go on.
    anim->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Update", "LateUpdate"}));

    journal.clear();
    anim->SetEnabled(true);
    // The animator runs again here, but a disabled component must not get its hooks.
    listener->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(AnimatorTest, SystemAdvancesActiveAnimatorsByTheFrameTime) {
    AnimatorSystem& system = engine.System<AnimatorSystem>();
    Frames(30);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-4f);  // 0.5 s of 2
    walker->SetActive(false);
    // The count drops as soon as the object is inactive, without a frame in between. The time
    // stands still below and does not jump when the object comes back.
    EXPECT_EQ(system.animatorCount(), 0);
    Frames(30);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-4f);
    walker->SetActive(true);
    EXPECT_EQ(system.animatorCount(), 1);
    // Neither the walker nor the animator may be used after this. A frame is run before the count
    // is read.
    Destroy(walker);
    Frames(1);
    EXPECT_EQ(system.animatorCount(), 0);
}

// ---- Pose ---------------------------------------------------------------------------------

float Forwardness(const HumanPose& pose, HumanJoint joint) {
    // Positive when the limb points ahead of the body, negative behind it, zero when it hangs
    // straight.
    return LimbDirection(pose[joint]).z;
}

TEST_F(AnimatorTest, LegsSwingOppositeWhileWalkingAndHangStillWhenStanding) {
    anim->SetFloat("Speed", 1);
    anim->Play("Walk", 0.25f);  // the left leg's forward peak
    HumanPose pose = anim->GetPose();
    // The leg swings by 30 degrees and the sine of 30 degrees is 0.5, so 0.4 leaves some room
    // below the peak.
    EXPECT_GT(Forwardness(pose, HumanJoint::LeftUpperLeg), 0.4f);
    EXPECT_LT(Forwardness(pose, HumanJoint::RightUpperLeg), -0.4f);
    EXPECT_LT(Forwardness(pose, HumanJoint::LeftUpperArm), 0);  // arms counter the legs
    // Half a cycle later the two legs have changed places.
    anim->Play("Walk", 0.75f);
    pose = anim->GetPose();
    EXPECT_LT(Forwardness(pose, HumanJoint::LeftUpperLeg), -0.4f);
    EXPECT_GT(Forwardness(pose, HumanJoint::RightUpperLeg), 0.4f);

    // Only "Stand" is left in the blend, and its pose has no swing, so the time within the cycle
    // must make no difference.
    anim->SetFloat("Speed", 0);
    for (float t : {0.0f, 0.3f, 0.6f}) {
        anim->Play("Walk", t);
        pose = anim->GetPose();
        EXPECT_NEAR(Forwardness(pose, HumanJoint::LeftUpperLeg), 0, 1e-5f) << t;
        EXPECT_NEAR(Forwardness(pose, HumanJoint::RightUpperLeg), 0, 1e-5f) << t;
    }
}

TEST_F(AnimatorTest, PoseIsTheSameForTheSameTime) {
    anim->SetFloat("Speed", 0.8f);
    anim->Play("Walk", 1.3f);
    HumanPose a = anim->GetPose();
    anim->Play("Walk", 0.3f);  // one cycle earlier
    HumanPose b = anim->GetPose();
    // For unit quaternions a dot product of 1 means that they are equal, sign included; the
    // opposite sign of the same rotation would give -1.
    for (int j = 0; j < kHumanJointCount; ++j)
        EXPECT_NEAR(glm::dot(a.rotations[j], b.rotations[j]), 1, 1e-5f) << j;
}

TEST_F(AnimatorTest, LookAtTurnsTheHeadTowardTheTarget) {
    anim->SetLookAtPosition({5, 1.6f, 5});  // ahead and to the right
    // A target alone has no effect until it is given a weight.
    EXPECT_NEAR((anim->GetPose()[HumanJoint::Head] * vec3::forward).x, 0, 1e-5f);  // weight 0
    anim->SetLookAtWeight(1, 0.2f, 2.5f);
    Vector3 facing = anim->GetPose()[HumanJoint::Head] * vec3::forward;
    // The target is about 45 degrees to the right, where x would be 0.71 for a full turn. The
    // limit of 0.5 lets the head fall a little short.
    EXPECT_GT(facing.x, 0.5f);
    anim->SetLookAtPosition({-5, 1.6f, 5});
    EXPECT_LT((anim->GetPose()[HumanJoint::Head] * vec3::forward).x, -0.5f);
}

}  // namespace
}  // namespace dash
