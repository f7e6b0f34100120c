/*
 * Drives the chaser's motor by hand: a test calls Move, then reads the turn and forward amounts,
 * the ground flag and ray length, the body's velocity and the animator's parameters. The fixture
 * sets up one motor and runs a frame before fetching its components. Many checks follow Move with
 * no frame between, so they see what the call does by itself; where frames run, physics moves the
 * body and Move must be called again to refresh the ground state.
 */
#include <cmath>

#include "ChaserFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace dash {
namespace {

using test::AddStaticBox;
using test::ChaserTest;

constexpr float kPi = 3.14159265f;

class HunterLegTest : public ChaserTest {
protected:
    void SetUp() override {
        ChaserTest::SetUp();
        LoadYard();
        leg = AddMotor({10, 0, 10});
        Frames(1);  // started: the ray's length is copied
        body = leg->gameObject().GetComponent<Rigidbody>();
        anim = leg->gameObject().GetComponent<Animator>();
        source = leg->gameObject().GetComponent<AudioSource>();
    }
    HunterLeg* leg = nullptr;
    Rigidbody* body = nullptr;
    Animator* anim = nullptr;
    AudioSource* source = nullptr;
};

// A length of exactly 1 passes unchanged, and a zero move must stay 0: dividing by its length
// would give NaN, which fails the comparison.
TEST_F(HunterLegTest, MoveIsScaledDownToOneOnlyWhenLonger) {
    struct Case {
        Vector3 move;
        float forward;
    };
    for (Case c :
         {Case{{0, 0, 0.5f}, 0.5f}, Case{{0, 0, 3}, 1}, Case{{0, 0, 1}, 1}, Case{{0, 0, 0}, 0}}) {
        leg->Move(c.move, false, false);
        EXPECT_NEAR(leg->forwardAmount(), c.forward, 1e-5f) << c.move.z;
        EXPECT_NEAR(leg->turnAmount(), 0, 1e-5f);
    }
}

TEST_F(HunterLegTest, MoveStraightBackTurnsAtTheStationarySpeed) {
    const float yaw = leg->transform().eulerAngles().y;
    leg->Move({0, 0, -1}, false, false);
    // The turn amount is an angle in radians. Straight back it is pi with either sign, hence the
    // absolute values.
    EXPECT_NEAR(std::abs(leg->turnAmount()), kPi, 1e-4f);
    EXPECT_NEAR(leg->forwardAmount(), -1, 1e-5f);
    // The forward amount is clamped to 0: pi x 180 degrees per second over the frame.
    const float turned = std::abs(DeltaAngle(yaw, leg->transform().eulerAngles().y));
    EXPECT_NEAR(turned, kPi * 180 * Time::deltaTime(), 0.01f);
}

TEST_F(HunterLegTest, TargetToTheSideTurnsTheStandingBodyAt283DegreesASecond) {
    const float yaw = leg->transform().eulerAngles().y;
    // The forward amount is 0 for a target straight to the side, so the stationary speed of 180
    // applies in full: pi / 2 x 180 = 282.7. The angle is kept signed, so a turn away from +x
    // fails.
    leg->Move({1, 0, 0}, false, false);
    EXPECT_NEAR(leg->turnAmount(), kPi / 2, 1e-4f);
    const float perSecond = DeltaAngle(yaw, leg->transform().eulerAngles().y) / Time::deltaTime();
    EXPECT_NEAR(perSecond, 282.7f, 0.5f);
}

TEST_F(HunterLegTest, OnFlatGroundTheMoveLosesOnlyItsVerticalPart) {
    leg->transform().SetRotation(Euler(0, 90, 0));  // facing +x
    leg->m_AnimSpeedMultiplier = 1.5f;
    // The length is 0.5, so nothing is scaled down. The flat ground takes away the 0.4, and the
    // remaining 0.3 is not stretched back to the old length.
    leg->Move({0.3f, 0.4f, 0}, false, false);
    EXPECT_TRUE(leg->m_IsGrounded);
    EXPECT_NEAR(glm::distance(leg->groundNormal(), vec3::up), 0, 1e-4f);
    EXPECT_NEAR(leg->forwardAmount(), 0.3f, 1e-4f);
    EXPECT_NEAR(leg->turnAmount(), 0, 1e-4f);
    EXPECT_FLOAT_EQ(anim->speed, 1.5f);
    // Straight up leaves nothing to walk: the animation plays at its normal speed.
    leg->Move({0, 0.4f, 0}, false, false);
    EXPECT_FLOAT_EQ(anim->speed, 1);
}

TEST_F(HunterLegTest, OnASlopeTheMoveIsProjectedOnTheGroundNormal) {
    // A ramp tilted 30 degrees about z under a second motor.
    GameObject* ramp = AddStaticBox(*leg->gameObject().scene(), "Ramp", {30, -1, 30}, {10, 2, 10});
    ramp->transform().SetRotation(Euler(0, 0, 30));
    // The ramp's top passes 0.155 above the ground at x = 30: the ray from 0.4 meets it.
    HunterLeg* onRamp = AddMotor({30, 0.3f, 30});
    // Kinematic, so neither gravity nor the ramp moves it off 0.3 during the frame. Its ray of 0.3
    // then ends at 0.1, below the ramp's surface.
    onRamp->gameObject().GetComponent<Rigidbody>()->isKinematic = true;
    Frames(1);
    onRamp->Move({1, 0, 1}, false, false);
    ASSERT_TRUE(onRamp->m_IsGrounded);
    const Vector3 n = onRamp->groundNormal();
    EXPECT_NEAR(n.x, -0.5f, 0.01f);
    EXPECT_NEAR(n.y, 0.866f, 0.01f);
    // (1, 0, 1), scaled to length 1, less its part along n: x shrinks to 0.75 of z.
    EXPECT_NEAR(onRamp->turnAmount(), std::atan2(0.75f, 1.0f), 1e-3f);
    EXPECT_NEAR(onRamp->forwardAmount(), std::sqrt(0.5f), 1e-4f);
}

// The refused cases stand on the ground too and keep m_IsGrounded; what refuses them is the crouch
// flag or an animator state other than Grounded.
TEST_F(HunterLegTest, JumpsOnlyFromTheGroundedStateAndWithoutCrouch) {
    struct Case {
        const char* state;
        bool crouch;
        bool launches;
    };
    for (Case c : {Case{"Grounded", false, true}, Case{"Grounded", true, false},
                   Case{"Death", false, false}, Case{"Airborne", false, false}}) {
        body->SetVelocity(vec3::zero);
        leg->transform().SetPosition({10, 0, 10});
        Physics::SyncTransforms();
        anim->Play(c.state);
        const int sounds = source->oneShotCount();
        leg->Move(vec3::zero, c.crouch, true);
        EXPECT_EQ(!leg->m_IsGrounded, c.launches) << c.state << " crouch " << c.crouch;
        EXPECT_NEAR(body->velocity().y, c.launches ? 12 : 0, 1e-4f) << c.state;
        EXPECT_EQ(source->oneShotCount() - sounds, c.launches ? 1 : 0) << c.state;
        // A launch clears the flag and shortens the ray, so both are put back for the next case.
        leg->m_IsGrounded = true;
        leg->m_GroundCheckDistance = 0.3f;
    }
}

TEST_F(HunterLegTest, GroundRayLengthFollowsEachAirState) {
    EXPECT_FLOAT_EQ(leg->m_GroundCheckDistance, 0.3f);  // standing
    leg->Move(vec3::zero, false, true);
    EXPECT_FLOAT_EQ(leg->m_GroundCheckDistance, 0.1f);  // take-off: ends at the feet
    Frames(2);
    leg->Move(vec3::zero, false, false);
    ASSERT_GT(body->velocity().y, 0);
    EXPECT_FLOAT_EQ(leg->m_GroundCheckDistance, 0.01f);  // rising
    // The ray length is set inside Move, so it is called after every frame. From 12 upwards,
    // gravity of 9.81 alone ends the rise in about 73 frames, well within the 200.
    for (int i = 0; i < 200 && body->velocity().y >= 0; ++i) {
        Frames(1);
        leg->Move(vec3::zero, false, false);
    }
    ASSERT_LT(body->velocity().y, 0);
    EXPECT_FALSE(leg->m_IsGrounded);
    EXPECT_FLOAT_EQ(leg->m_GroundCheckDistance, 0.3f);  // falling: the designer's length
}

TEST_F(HunterLegTest, RescueLengthFindsGroundFarBelowAndStaysWhileGrounded) {
    leg->transform().SetPosition({10, 30, 10});
    body->useGravity = false;
    Physics::SyncTransforms();
    leg->Move(vec3::zero, false, false);
    EXPECT_FALSE(leg->m_IsGrounded);
    // Move casts the ray before its air handling can reset the length, so the 50 set here reaches
    // the ground 30 below in the next call.
    leg->m_GroundCheckDistance = 50;
    leg->Move(vec3::zero, false, false);
    EXPECT_TRUE(leg->m_IsGrounded);
    EXPECT_TRUE(anim->applyRootMotion);
    leg->Move(vec3::zero, false, false);
    EXPECT_FLOAT_EQ(leg->m_GroundCheckDistance, 50);
}

TEST_F(HunterLegTest, AirborneKeepsJumpLegAndPlaysAtNormalSpeed) {
    leg->m_AnimSpeedMultiplier = 1.5f;
    leg->Move({0, 0, 1}, false, false);
    EXPECT_FLOAT_EQ(anim->speed, 1.5f);
    // Kept for comparison: the backward move in the air would give another value if JumpLeg were
    // still updated there.
    const float jumpLeg = anim->GetFloat("JumpLeg");
    EXPECT_NE(jumpLeg, 0);
    leg->Move({0, 0, 1}, false, true);
    Frames(2);
    leg->Move({0, 0, -1}, false, false);
    ASSERT_FALSE(leg->m_IsGrounded);
    EXPECT_FLOAT_EQ(anim->GetFloat("JumpLeg"), jumpLeg);
    EXPECT_FLOAT_EQ(anim->speed, 1);
    EXPECT_FALSE(anim->applyRootMotion);
    EXPECT_FLOAT_EQ(anim->GetFloat("Jump"), body->velocity().y);
    leg->Move(vec3::zero, false, false);
}

TEST_F(HunterLegTest, JumpLegLeadsWithTheRunCyclesFirstHalf) {
    struct Case {
        float normalizedTime;
        // Positive when the fraction of time + 0.2 lies in the first half. Whole loops drop out,
        // so 1.25 acts like 0.25, and 0.85 wraps to 0.05.
        float sign;
    };
    // With the 0.2 offset: 0.25 wraps to 0.45 (first half), 0.4 to 0.6 (second).
    for (Case c : {Case{0.25f, 1}, Case{0.4f, -1}, Case{1.25f, 1}, Case{0.85f, 1}}) {
        anim->Play("Grounded", c.normalizedTime);
        leg->Move({0, 0, 0.8f}, false, false);
        EXPECT_FLOAT_EQ(anim->GetFloat("JumpLeg"), c.sign * 0.8f) << c.normalizedTime;
    }
}

TEST_F(HunterLegTest, AirborneAddsTheExtraGravityOncePerMove) {
    body->useGravity = false;
    leg->transform().SetPosition({10, 20, 10});
    Physics::SyncTransforms();
    leg->Move(vec3::zero, false, false);  // airborne: (2 - 1) x gravity as a force
    leg->Move(vec3::zero, false, false);  // and once more
    // Forces add up until a step uses them, so one step after two calls shows both: 2 x 9.81 x
    // 0.02 = 0.39 downwards.
    engine.System<PhysicsSystem>().FixedStep(0.02f);
    EXPECT_NEAR(body->velocity().y, -9.81f * 2 * 0.02f, 1e-3f);
}

}  // namespace
}  // namespace dash
