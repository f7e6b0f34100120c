#include <cmath>

#include "ChaserFixture.h"
#include "engine/physics/Physics.h"
#include "game/chasers/HunterInAir.h"

namespace dash {
namespace {

using test::ChaserTest;

class HunterInAirTest : public ChaserTest {
protected:
    void SetUp() override {
        ChaserTest::SetUp();
        LoadYard();
        driver = AddDriven<HunterInAir>({10, 0, 10}, Euler(0, 90, 0));  // facing +x
        inAir = driver->gameObject().GetComponent<HunterInAir>();
        body = driver->gameObject().GetComponent<Rigidbody>();
        driver->target = AddMarker({10, 0, 10});
        Frames(1);
    }
    /// Takes the chaser into the air at `height`, with no gravity; a held body
    /// (kinematic) stays there whatever the motor adds. The next frame reads airborne.
    void Hang(float height, bool held = false) {
        body->useGravity = false;
        body->isKinematic = held;
        driver->transform().SetPosition({10, height, 10});
        Physics::SyncTransforms();
        body->SetVelocity(vec3::zero);
        driver->agent()->SetEnabled(false);
        Frames(1);
    }
    static float Horizontal(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

    HunterAILeg* driver = nullptr;
    HunterInAir* inAir = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(HunterInAirTest, LinksAreNotCrossedByTheAgentItself) {
    EXPECT_FALSE(driver->agent()->autoTraverseOffMeshLink);
}

TEST_F(HunterInAirTest, AirborneSpeedIsCappedAtThreeAcrossAndLeftAloneUpAndDown) {
    Hang(20);
    struct Case {
        Vector3 velocity;
    };
    for (Case c : {Case{{10, 30, 0}}, Case{{-6, -5, 8}}, Case{{3.2f, 0, 0}}}) {
        body->SetVelocity(c.velocity);
        inAir->Update();
        const Vector3 v = body->velocity();
        EXPECT_NEAR(Horizontal(v), 3, 1e-4f) << c.velocity.x;
        EXPECT_FLOAT_EQ(v.y, c.velocity.y);
        // The direction across is kept.
        EXPECT_NEAR(v.x * c.velocity.z - v.z * c.velocity.x, 0, 1e-4f);
    }
    body->SetVelocity({1, 2, 0});
    inAir->Update();
    EXPECT_FLOAT_EQ(body->velocity().x, 1);  // below the cap: untouched
}

TEST_F(HunterInAirTest, AirborneChaserIsPushedAlongItsOwnForward) {
    Hang(20);
    Frames(30);
    const Vector3 v = body->velocity();
    // A force of 2 on a body of mass 1 for half a second.
    EXPECT_GT(v.x, 0.6f);
    EXPECT_LT(v.x, 1.5f);
    EXPECT_NEAR(v.z, 0, 1e-3f);
    EXPECT_FALSE(inAir->isGrounded);
}

TEST_F(HunterInAirTest, RescueStartsOnceTheAirTimeExceedsFiveSeconds) {
    Hang(3, true);
    Frames(295);  // 4.93 s in the air
    EXPECT_EQ(Log::Count("Stack in air"), 0);
    EXPECT_FLOAT_EQ(driver->character()->m_GroundCheckDistance, 0.01f);
    Frames(8);  // past 5 s
    const int lines = Log::Count("Stack in air");
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 5);
    // The stretched ray finds the ground 3 below: grounded, the agent takes the chaser back
    // onto the mesh, and the air time starts again.
    Frames(2);
    EXPECT_TRUE(driver->character()->m_IsGrounded);
    EXPECT_TRUE(driver->agent()->enabled());
    EXPECT_TRUE(driver->agent()->isOnNavMesh());
    EXPECT_NEAR(driver->transform().position().y, 0, 0.25f);
    EXPECT_FLOAT_EQ(inAir->airTime(), 0);
    const int after = Log::Count("Stack in air");
    Frames(30);
    EXPECT_EQ(Log::Count("Stack in air"), after);
}

TEST_F(HunterInAirTest, DiagnosticFlagsMirrorTheChaser) {
    Frames(2);
    EXPECT_TRUE(inAir->isGrounded);
    EXPECT_TRUE(inAir->isOnMeshLink);
    EXPECT_FALSE(inAir->isOnOffMeshLink);
    EXPECT_FALSE(inAir->isFalldown);
    Hang(20);
    Frames(2);
    EXPECT_FALSE(inAir->isGrounded);
    EXPECT_FALSE(inAir->isOnMeshLink);  // the agent is off in the air
    EXPECT_FALSE(inAir->isFalldown);
    EXPECT_EQ(Log::Count("FallingDown"), 0);
}

}  // namespace
}  // namespace dash
