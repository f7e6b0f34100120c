// The runner's motor: move conversion, turning, the ground check, friction,
// jumping, air movement, extra gravity, the root-motion transfer and look-at.
#include <cmath>

#include "RunnerFixture.h"
#include "engine/core/Time.h"

namespace dash {
namespace {

using test::RunnerTest;

constexpr float kPi = 3.14159265f;

// Two runners 10 units apart get the same direction, one with a vector twice as long. The motor
// must cut the longer one to length 1, or that runner would differ in speed and turning. Positions
// are compared as offsets from each start.
TEST_F(RunnerTest, MoveOfLengthTwoBehavesLikeLengthOne) {
    GameObject* unit = AddRunner({-5, 0, 0});
    GameObject* twice = AddRunner({5, 0, 0});
    Driver(unit).move = Direction(30);
    Driver(twice).move = 2.0f * Direction(30);
    Frames(90);
    EXPECT_NEAR(Magnitude(Motor(twice).moveInput), 1, 1e-6f);
    EXPECT_NEAR(Motor(twice).forwardAmount, Motor(unit).forwardAmount, 1e-5f);
    Vector3 a = unit->transform().position() - Vector3(-5, 0, 0);
    Vector3 b = twice->transform().position() - Vector3(5, 0, 0);
    EXPECT_GT(Magnitude(a), 1);  // it did run
    EXPECT_NEAR(glm::distance(a, b), 0, 1e-4f);
    EXPECT_NEAR(Heading(unit), Heading(twice), 1e-3f);
}

TEST_F(RunnerTest, MoveInputBecomesTurnAndForwardWithTheCutOffAboveThreeRadians) {
    GameObject* r = AddRunner();
    struct Case {
        float degrees;  // input direction, right of the runner's forward
        float turn;     // radians
        float forward;
    };
    // Turn is the signed angle to the input in radians and forward is its cosine. The cut-off of 3
    // radians, about 171.9 degrees, works on the right-hand side alone: 172 degrees is 3.002 and
    // becomes 0, while -179 degrees is -3.124 and stays.
    const Case cases[] = {
        {0, 0, 1},
        {90, kPi / 2, 0},
        {-90, -kPi / 2, 0},
        {170, 170 * kDeg2Rad, std::cos(170 * kDeg2Rad)},    // 2.967: under the cut-off
        {172, 0, std::cos(172 * kDeg2Rad)},                 // 3.002: cut to no turn
        {179, 0, std::cos(179 * kDeg2Rad)},                 // back and a little right
        {-179, -179 * kDeg2Rad, std::cos(179 * kDeg2Rad)},  // its mirror turns fully left
    };
    for (const Case& c : cases) {
        // Move itself turns the runner, so without this reset the next case would measure its
        // angle from a changed heading.
        r->transform().SetRotation(kIdentity);
        Motor(r).Move(Direction(c.degrees), false, false, {});
        EXPECT_NEAR(Motor(r).turnAmount, c.turn, 1e-4f) << c.degrees;
        EXPECT_NEAR(Motor(r).forwardAmount, c.forward, 1e-4f) << c.degrees;
    }
}

TEST_F(RunnerTest, TurnRateRunsFromStationaryToMovingWithTheForwardAmount) {
    GameObject* r = AddRunner();
    struct Case {
        float degrees;  // input direction
        float factor;   // degrees per second per radian of turn
    };
    // The factor blends from 180 to 360 by the forward amount, with negative amounts counting as
    // 0. For 60 degrees the turn is 1.047 and forward is 0.5, so the rate is 1.047 * 270, about
    // 283 degrees per second.
    const Case cases[] = {
        {90, 180},                                // forward 0: stationary
        {135, 180},                               // forward below 0: still stationary
        {-120, 180},                              // and to the left
        {60, 180 + 180 * 0.5f},                   // half forward: halfway
        {1, 180 + 180 * std::cos(1 * kDeg2Rad)},  // forward ~1: moving, 360
    };
    for (const Case& c : cases) {
        r->transform().SetRotation(kIdentity);
        Motor(r).Move(Direction(c.degrees), false, false, {});
        // The runner starts at heading 0 and Move is called once, so the heading reached is one
        // frame's turn. Dividing it by the frame's time gives degrees per second.
        float rate = Heading(r) / Time::deltaTime();
        EXPECT_NEAR(rate, c.degrees * kDeg2Rad * c.factor, 0.01f * std::abs(rate) + 1e-3f)
            << c.degrees;
    }
}

// ---- Jumping --------------------------------------------------------------------

TEST_F(RunnerTest, JumpNeedsGroundedStateRestAndNoCrouch) {
    struct Case {
        const char* name;
        bool crouch;
        float sinceAir;     // seconds since the last airborne moment
        const char* state;  // the animator's state at the request
        bool jumps;
    };
    // A rest of 0.2 s since the last airborne moment is too short and 0.3 s is enough. Crouching,
    // or an animator state other than Grounded, blocks the jump even after a full second on the
    // ground.
    const Case cases[] = {
        {"plain", false, 1, "Grounded", true},
        {"crouching", true, 1, "Grounded", false},
        {"just landed", false, 0.2f, "Grounded", false},
        {"rested", false, 0.3f, "Grounded", true},
        {"attacking", false, 1, "Attack", false},
        {"still airborne state", false, 1, "Airborne", false},
    };
    for (const Case& c : cases) {
        GameObject* r = AddRunner();
        Frames(60);
        PlayerCharacter& m = Motor(r);
        ASSERT_TRUE(m.onGround) << c.name;
        // Back-dating lastAirTime sets the length of the rest directly, and Play forces the state,
        // so Move sees exactly the case's conditions without further frames.
        m.lastAirTime = Time::time() - c.sinceAir;
        Anim(r).Play(c.state);
        int sounds = r->GetComponent<AudioSource>()->oneShotCount();
        m.Move({0, 0, 1}, c.crouch, true, {});
        // Exact comparison works because a jump assigns jumpPower to the vertical velocity. A
        // refused jump must also leave the runner grounded and play no sound.
        EXPECT_EQ(m.velocity.y == m.jumpPower, c.jumps) << c.name;
        EXPECT_EQ(!m.onGround, c.jumps) << c.name;
        EXPECT_EQ(r->GetComponent<AudioSource>()->oneShotCount() - sounds, c.jumps ? 1 : 0)
            << c.name;
        Destroy(r);
        Frames(1);
    }
}

TEST_F(RunnerTest, TakeOffVelocityIsExact) {
    GameObject* r = AddRunner();
    Frames(60);
    PlayerCharacter& m = Motor(r);
    m.Move({0, 0, 1}, false, true, {});
    // The upward 40 is the jump power, and the 6 is the air speed along the full forward input.
    // The body must have both right after the call, before a physics step.
    EXPECT_EQ(m.velocity, Vector3(0, 40, 6));
    EXPECT_EQ(Body(r).velocity(), Vector3(0, 40, 6));
    EXPECT_FALSE(m.onGround);
    // The driver keeps asking for full forward, so the air target stays at 6. With no input, air
    // control would pull the forward speed away from it.
    Driver(r).move = {0, 0, 1};
    Frames(6);  // five physics steps: the runner has left the ground
    EXPECT_FALSE(m.onGround);
    EXPECT_GT(r->transform().position().y, 3);
    EXPECT_NEAR(Body(r).velocity().z, 6, 1e-3f);
}

TEST_F(RunnerTest, NoGroundCheckWhileRisingAtHalfTheJumpPower) {
    struct Case {
        float rise;    // vertical speed at the check
        bool before;   // onGround before
        float height;  // feet above the ground (0.2: the ray finds it)
        bool after;
    };
    // Half of the jump power of 40 is 20, and the check runs only below that. At 20 or more
    // onGround keeps its earlier value, right or wrong: without this a jump would be cancelled in
    // its first frames, while the ground is still within reach of the ray.
    const Case cases[] = {
        {20, false, 0.2f, false},  // rising: ground right below is not looked at
        {25, true, 5, true},       // rising: no ground, yet onGround stays
        {19.9f, false, 0.2f, true},
        {19.9f, true, 5, false},
    };
    for (const Case& c : cases) {
        GameObject* r = AddRunner({0, c.height, 0});
        PlayerCharacter& m = Motor(r);
        m.onGround = c.before;
        Body(r).SetVelocity({0, c.rise, 0});
        float y = r->transform().position().y;
        m.Move({}, false, false, {});
        EXPECT_EQ(m.onGround, c.after) << c.rise << " from " << c.before;
        EXPECT_EQ(r->transform().position().y, y) << "rising: never pulled down";
        Destroy(r);
        Frames(1);
    }
}

TEST_F(RunnerTest, LandingPullsOntoTheGroundAtTheStickySpeed) {
    struct Case {
        float height;  // feet above the ground when the ray first finds it
        float fall;    // vertical speed
        float after;   // feet height after the check
    };
    const float pull = 5.0f / 60;  // groundStickyEffect x the frame's step
    // One pull is 5 / 60 = 0.083 units. From 0.35 the feet come down to 0.267; from 0.05 a full
    // pull would overshoot, so they stop at 0. A vertical speed of 0 is still pulled, while 1 is
    // not.
    const Case cases[] = {
        {0.35f, -10, 0.35f - pull},
        {0.05f, -10, 0},  // closer than one pull: straight onto the point
        {0.35f, 0, 0.35f - pull},
        {0.35f, 1, 0.35f},  // rising slowly: on the ground, not pulled
    };
    for (const Case& c : cases) {
        GameObject* r = AddRunner({0, 5, 0});
        r->transform().SetPosition({0, c.height, 0});
        Body(r).SetVelocity({0, c.fall, 0});
        PlayerCharacter& m = Motor(r);
        m.onGround = false;
        m.Move({}, false, false, {});
        EXPECT_TRUE(m.onGround) << c.height << " at " << c.fall;
        // On the ground the motor switches gravity off, and the pull holds the runner down
        // instead.
        EXPECT_FALSE(Body(r).useGravity);
        EXPECT_NEAR(r->transform().position().y, c.after, 1e-5f) << c.height << " at " << c.fall;
        Destroy(r);
        Frames(1);
    }
}

TEST_F(RunnerTest, GroundRayIgnoresTriggersAndLayersOutsideTheMask) {
    GameObject* r = AddRunner({0, 5, 0});
    auto addPad = [](const char* name, float top) {
        GameObject* pad = CreateGameObject(name);
        // The box is 0.1 thick, so its centre goes 0.05 below the wanted top.
        pad->transform().SetPosition({0, top - 0.05f, 0});
        pad->transform().SetLocalScale({2, 0.1f, 2});
        return pad->AddComponent<BoxCollider>();
    };
    // The pad tops lie 0.2 and 0.3 below the feet, within the 0.35 at which the landing test finds
    // ground. If either pad were not filtered out, the runner would count as grounded.
    addPad("trigger", 4.8f)->SetTrigger(true);
    addPad("other layer", 4.7f)->gameObject().layer = 9;
    // No frame runs before Move casts its ray, so the new pads have to be handed to the physics
    // scene here.
    Physics::SyncTransforms();
    Motor(r).Move({}, false, false, {});
    EXPECT_FALSE(Motor(r).onGround);
    // A failed ground check stamps the current time, from which the rest before the next jump is
    // measured.
    EXPECT_EQ(Motor(r).lastAirTime, Time::time());
}

// ---- Friction, air and gravity -------------------------------------------------------

TEST_F(RunnerTest, FrictionIsHighOnlyStandingStillOnTheGround) {
    GameObject* r = AddRunner();
    PlayerCharacter& m = Motor(r);
    const auto& high = m.advancedSettings.highFrictionMaterial;
    const auto& zero = m.advancedSettings.zeroFrictionMaterial;
    struct Step {
        float height;  // feet above the ground
        Vector3 move;
        bool high;
    };
    // One runner through every change, so each step switches the material.
    const Step steps[] = {{0, {0, 0, 0}, true},  {0, {0, 0, 0.3f}, false}, {0, {0, 0, 0}, true},
                          {5, {0, 0, 0}, false}, {0, {0, 0, 0}, true},     {5, {0, 0, 1}, false}};
    for (const Step& s : steps) {
        r->transform().SetPosition({0, s.height, 0});
        // The speed is set again at every step, so a zero velocity afterwards shows that the motor
        // stopped the slide and that the runner was not simply at rest already.
        Body(r).SetVelocity({2, 0, 2});  // still sliding from a run
        m.Move(s.move, false, false, {});
        EXPECT_EQ(r->GetComponent<Collider>()->material(), s.high ? high : zero)
            << s.height << " moving " << s.move.z;
        if (s.high) {
            EXPECT_EQ(m.velocity, vec3::zero);
        }
    }
}

TEST_F(RunnerTest, StandingStillStaysStillOnTheGround) {
    GameObject* r = AddRunner();
    Frames(120);
    EXPECT_TRUE(Motor(r).onGround);
    EXPECT_NEAR(Magnitude(Body(r).velocity()), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(r->transform().position(), vec3::zero), 0, 0.02f);
}

TEST_F(RunnerTest, StandingStillOnASlopeStaysPut) {
    // A 30-degree ramp rising toward +z, its top face through (0, 2, 0).
    GameObject* ramp = CreateGameObject("Ramp");
    ramp->transform().SetRotation(AngleAxis(-30, vec3::right));
    // The centre sits half the thickness below (0, 2, 0), measured along the ramp's own tilted up
    // direction, so that the top face passes through the point.
    ramp->transform().SetPosition(Vector3(0, 2, 0) - ramp->transform().up() * 0.5f);
    ramp->transform().SetLocalScale({4, 1, 12});
    ramp->AddComponent<BoxCollider>();
    GameObject* r = AddRunner({0, 2.3f, 0});
    Frames(30);
    ASSERT_TRUE(Motor(r).onGround);
    // The reference position is taken after the drop from 2.3 has ended. From then on the runner
    // may move no more than 0.02 units in three seconds.
    Vector3 settled = r->transform().position();
    Frames(180);
    EXPECT_TRUE(Motor(r).onGround);
    EXPECT_NEAR(glm::distance(r->transform().position(), settled), 0, 0.02f);
}

TEST_F(RunnerTest, AirborneVelocityTurnsTowardTheAirTargetAtAirControl) {
    GameObject* r = AddRunner({0, 10, 0});
    Body(r).SetVelocity({0, -3, 0});
    PlayerCharacter& m = Motor(r);
    m.Move({1, 0, 0}, false, false, {});
    // One Move closes this share of the gap to the air target. Sideways the gap is 6 - 0, so the
    // speed becomes 6 * share. The vertical speed is left out of the blend and stays at -3.
    float share = Time::deltaTime() * m.airControl;
    EXPECT_NEAR(m.velocity.x, 6 * share, 1e-5f);
    EXPECT_NEAR(m.velocity.y, -3, 1e-5f);
    EXPECT_NEAR(m.velocity.z, 0, 1e-5f);
    EXPECT_TRUE(Body(r).useGravity);
}

TEST_F(RunnerTest, ExtraGravityScalesTheFallInTheAir) {
    for (float multiplier : {1.0f, 2.0f, 4.0f}) {
        GameObject* r = AddRunner({0, 30, 0});
        Motor(r).gravityMultiplier = multiplier;
        Frames(3);
        // Taken after a few frames in the air, so the measurement covers steady falling. A
        // multiplier of 1 must give plain gravity, which means the motor adds only the part above
        // 1.
        float v0 = Body(r).velocity().y;
        Frames(30);  // 0.5 s: 25 physics steps
        float acceleration = (Body(r).velocity().y - v0) / 0.5f;
        EXPECT_NEAR(acceleration, Physics::gravity().y * multiplier, 0.05f * multiplier)
            << multiplier;
        Destroy(r);
        Frames(1);
    }
}

TEST_F(RunnerTest, JumpLegFollowsTheRunCycleWithItsOffset) {
    GameObject* r = AddRunner();
    Frames(30);
    struct Case {
        float normalizedTime;
        float sign;  // of forwardAmount
    };
    // Wrapped with the 0.2 offset: below one half leads with +forwardAmount.
    for (Case c : {Case{0.25f, 1}, Case{0.4f, -1}, Case{0.29f, 1}, Case{0.31f, -1}, Case{0.85f, 1},
                   Case{1.25f, 1}, Case{2.6f, -1}}) {
        r->transform().SetRotation(kIdentity);
        Anim(r).Play("Grounded", c.normalizedTime);
        Motor(r).Move(Direction(40), false, false, {});
        ASSERT_TRUE(Motor(r).onGround);
        EXPECT_NEAR(Anim(r).GetFloat("JumpLeg"), c.sign * Motor(r).forwardAmount, 1e-6f)
            << c.normalizedTime;
    }
    // In the air it keeps its last value.
    float last = Anim(r).GetFloat("JumpLeg");
    // The rotation is not reset this time. The last Move has turned the runner a little toward the
    // input, so a fresh write would give a different forward amount and show up here.
    r->transform().SetPosition({0, 8, 0});
    Anim(r).Play("Grounded", 0.45f);
    Motor(r).Move(Direction(40), false, false, {});
    EXPECT_FALSE(Motor(r).onGround);
    EXPECT_EQ(Anim(r).GetFloat("JumpLeg"), last);
}

// ---- Root motion, animator and look-at --------------------------------------------------

TEST_F(RunnerTest, RootMotionCarriesTheRunnerAtTheRunSpeedTimesTheMultiplier) {
    for (float multiplier : {1.0f, 0.5f}) {
        GameObject* r = AddRunner();
        Motor(r).moveSpeedMultiplier = multiplier;
        Driver(r).move = {0, 0, 1};
        Frames(120);
        Vector3 v = Body(r).velocity();
        // The run animation's 5.5 units per second is scaled by the multiplier, so 0.5 gives 2.75.
        // Two seconds of running let the speed settle first.
        EXPECT_NEAR(v.z, 5.5f * multiplier, 0.05f) << multiplier;
        EXPECT_NEAR(v.x, 0, 1e-3f);
        EXPECT_TRUE(Motor(r).onGround);
        Destroy(r);
        Frames(1);
    }
}

TEST_F(RunnerTest, AnimationsOwnTurnTurnsTheBody) {
    GameObject* r = AddRunner();
    // With the motor's own turning off, only the animation's root turns it.
    Motor(r).advancedSettings.stationaryTurnSpeed = 0;
    Motor(r).advancedSettings.movingTurnSpeed = 0;
    Driver(r).move = Direction(90);
    Frames(30);
    // With both turn speeds at 0, the motor's own turn rate is 0 for any forward amount, so a
    // heading past 20 degrees must come from the animation.
    EXPECT_GT(Heading(r), 20);
    EXPECT_LT(Heading(r), 90);
}

TEST_F(RunnerTest, RootMotionTransferKeepsTheBodysVerticalVelocity) {
    GameObject* r = AddRunner();
    Driver(r).move = {0, 0, 1};
    Frames(60);
    // The forward speed is wiped and an upward one set, then the transfer is called by hand. It
    // must bring the forward speed back from the animation and leave the 3 exactly as it was.
    Body(r).SetVelocity({0, 3, 0});
    Motor(r).OnAnimatorMove();
    EXPECT_EQ(Body(r).velocity().y, 3);
    EXPECT_GT(Body(r).velocity().z, 5);
}

TEST_F(RunnerTest, AnimatorGetsTheMotorsParametersAndPlaybackSpeed) {
    GameObject* r = AddRunner();
    Motor(r).animSpeedMultiplier = 1.5f;
    Driver(r).move = Direction(20);
    Driver(r).crouch = true;
    Frames(60);
    Animator& a = Anim(r);
    EXPECT_TRUE(a.applyRootMotion);
    EXPECT_TRUE(a.GetBool("OnGround"));
    EXPECT_TRUE(a.GetBool("Crouch"));
    EXPECT_NEAR(a.GetFloat("Forward"), Motor(r).forwardAmount, 0.02f);
    EXPECT_EQ(a.speed, 1.5f);
    // The playback multiplier applies while the runner moves on the ground; once the input is
    // gone, the speed must return to 1.
    Driver(r).move = {};
    Frames(2);
    EXPECT_EQ(a.speed, 1);

    // Lifting the runner off the ground switches root motion off, hands the vertical velocity to
    // the Jump parameter and brings the animator to its Airborne state.
    r->transform().SetPosition({0, 10, 0});
    Frames(3);
    EXPECT_FALSE(a.applyRootMotion);
    EXPECT_FALSE(a.GetBool("OnGround"));
    EXPECT_EQ(a.GetFloat("Jump"), Motor(r).velocity.y);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Airborne"));
}

TEST_F(RunnerTest, HeadLooksAtTheLookPositionOrTheLookTarget) {
    GameObject* r = AddRunner();
    Driver(r).lookPos = {3, 1, 7};
    Frames(2);
    EXPECT_EQ(Motor(r).lookWeight, 1);  // no blend time: at once
    EXPECT_EQ(Anim(r).lookAtWeight(), 1);
    EXPECT_EQ(Anim(r).lookAtPosition(), Vector3(3, 1, 7));

    GameObject* target = CreateGameObject("target");
    target->transform().SetPosition({-4, 2, 9});
    // A look target takes precedence over the driver's look position. Once the target is destroyed
    // the motor must drop its pointer and return to that position.
    Motor(r).SetLookTarget(&target->transform());
    Frames(1);
    EXPECT_EQ(Anim(r).lookAtPosition(), Vector3(-4, 2, 9));
    Destroy(target);
    Frames(2);
    EXPECT_EQ(Motor(r).lookTarget(), nullptr);
    EXPECT_EQ(Anim(r).lookAtPosition(), Vector3(3, 1, 7));
}

TEST_F(RunnerTest, LookWeightBlendsInWhenEnabledAndDropsWhenDisabled) {
    GameObject* r = Instantiate(*RunnerTemplate(), {}, kIdentity);
    PlayerCharacter& m = Motor(r);
    // The blend starts when the motor is enabled, so it is switched off while the blend time is
    // set.
    m.SetEnabled(false);
    m.lookBlendTime = 0.5f;
    m.SetEnabled(true);
    Frames(15);  // a quarter second
    // 0.25 s of a 0.5 s blend gives 0.5. After 35 frames, 0.58 s, the weight has reached 1 and
    // must stop there.
    EXPECT_NEAR(m.lookWeight, 0.5f, 0.05f);
    Frames(20);
    EXPECT_EQ(m.lookWeight, 1);
    m.SetEnabled(false);
    // Disabling clears the weight at once, with no frame in between, and enabling starts again
    // from 0: one frame adds about 0.033.
    EXPECT_EQ(m.lookWeight, 0);
    m.SetEnabled(true);
    Frames(1);
    EXPECT_LT(m.lookWeight, 0.1f);
}

TEST_F(RunnerTest, RunnerWithoutABodyLogsOnceAndDoesNothing) {
    GameObject* r = CreateGameObject("Player");
    r->AddComponent<CapsuleCollider>();
    r->AddComponent<Animator>();
    r->AddComponent<AudioSource>();
    auto* m = r->AddComponent<PlayerCharacter>();
    Frames(2);
    // Two frames have run, so a count of 1 shows that the message is not repeated every frame.
    EXPECT_EQ(Log::Count("PlayerCharacter: 'Player' has no Rigidbody; the motor does nothing"), 1);
    // Move must return before it stores the input: moveInput stays zero even though a full forward
    // vector and a jump are passed.
    m->Move({0, 0, 1}, false, true, {});
    EXPECT_EQ(m->moveInput, vec3::zero);
    EXPECT_EQ(r->transform().position(), vec3::zero);
}

}  // namespace
}  // namespace dash
