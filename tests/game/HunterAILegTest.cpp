/*
 * Puts a chaser into a walled-off test yard and checks how its driver shares control between the
 * navmesh agent, which carries it along the ground, and the rigidbody, which carries it through a
 * jump. The target and the jump flag are the inputs, and the next frame acts on them. Dropping the
 * target or failing to launch switches the agent off and on, which discards its path; a real jump
 * keeps it off until the chaser lands.
 */
#include "ChaserFixture.h"
#include "engine/physics/Physics.h"

namespace dash {
namespace {

using test::AddStaticBox;
using test::ChaserTest;

class HunterAILegTest : public ChaserTest {
protected:
    // The yard is loaded with its pillar before the chaser is added. The four pointers all refer
    // to parts of that one chaser, which the scene owns, so they are valid only while it exists.
    void SetUp() override {
        ChaserTest::SetUp();
        LoadYard([](Scene& s) {
            // A pillar too narrow to carry a navmesh of its own.
            AddStaticBox(s, "Pillar", {5, 5, 35}, {1.2f, 10, 1.2f});
        });
        driver = AddDriven({10, 0, 10});
        agent = driver->agent();
        leg = driver->character();
        body = driver->gameObject().GetComponent<Rigidbody>();
    }
    Vector3 Position() const { return driver->transform().position(); }

    HunterAILeg* driver = nullptr;
    NavMeshAgent* agent = nullptr;
    HunterLeg* leg = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(HunterAILegTest, DestinationFollowsAMovingTargetEveryFrame) {
    EXPECT_FALSE(agent->updateRotation);
    EXPECT_TRUE(agent->updatePosition);
    GameObject* marker = AddMarker({30, 0, 10});
    driver->target = marker;
    Frames(1);
    EXPECT_NEAR(agent->destination().x, 30, 1e-4f);
    marker->transform().SetPosition({30, 0, 30});
    Frames(1);
    EXPECT_NEAR(agent->destination().z, 30, 1e-4f);
    // Two seconds at 3.5 units per second are about 7 units on the diagonal, or nearly 5 along
    // each axis. From 10 that ends close to 15, so 14 leaves room for getting up to speed.
    Frames(120);
    // Carried by the agent at about 3.5 units per second toward the marker.
    EXPECT_GT(Position().x, 14);
    EXPECT_GT(Position().z, 14);
    EXPECT_TRUE(leg->m_IsGrounded);
}

TEST_F(HunterAILegTest, WithoutTargetTheChaserStandsAndKeepsNoPath) {
    driver->target = AddMarker({30, 0, 10});
    Frames(30);
    ASSERT_TRUE(agent->hasPath());
    driver->target.Reset();
    // The driver needs a frame to notice the missing target, so the resting place is recorded
    // after it.
    Frames(1);
    const Vector3 stoppedAt = Position();
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        EXPECT_TRUE(agent->enabled());  // off and on again within the frame
        EXPECT_FALSE(agent->hasPath());
    }
    EXPECT_LT(glm::distance(Position(), stoppedAt), 0.05f);
}

TEST_F(HunterAILegTest, DestroyedTargetIsLikeNoTarget) {
    GameObject* marker = AddMarker({30, 0, 10});
    driver->target = marker;
    Frames(30);
    // The driver still holds its reference to the marker. Once the object is destroyed this has to
    // read as no target, without anyone calling Reset.
    Destroy(marker);
    Frames(2);
    const Vector3 stoppedAt = Position();
    Frames(30);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(glm::distance(Position(), stoppedAt), 0.05f);
}

TEST_F(HunterAILegTest, LaunchedJumpKeepsTheAgentOffUntilLanding) {
    driver->target = AddMarker({30, 0, 10});
    Frames(5);
    driver->jump = true;
    Frames(1);
    EXPECT_FALSE(driver->jump);
    EXPECT_FALSE(leg->m_IsGrounded);
    int framesOff = 0;
    // The limit of 300 frames ends the loop if the chaser never lands. The agent is checked in
    // each airborne frame, because one that also updates the position would compete with the
    // body's flight.
    while (!leg->m_IsGrounded && framesOff < 300) {
        EXPECT_FALSE(agent->enabled());
        Frames(1);
        ++framesOff;
    }
    EXPECT_GT(framesOff, 30);  // a jump of 12 units per second flies about a second
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(HunterAILegTest, JumpRequestInTheAirIsConsumedWithoutEffect) {
    driver->target = AddMarker({30, 0, 10});
    driver->jump = true;
    Frames(20);
    ASSERT_FALSE(leg->m_IsGrounded);
    // Gravity alone must make the next reading smaller, while a second take-off would raise it
    // again. The request is still cleared, so it cannot fire later on landing.
    const float rising = body->velocity().y;
    driver->jump = true;
    Frames(1);
    EXPECT_FALSE(driver->jump);
    EXPECT_LT(body->velocity().y, rising);  // no second take-off
    EXPECT_FALSE(agent->enabled());
}

TEST_F(HunterAILegTest, JumpThatCannotLaunchLeavesAFreshAgentOnTheGround) {
    driver->target = AddMarker({30, 0, 10});
    Frames(10);
    ASSERT_TRUE(agent->hasPath());
    // The launch depends on the animator being in its "Grounded" state, so another state blocks it
    // although the chaser stands on the ground.
    driver->gameObject().GetComponent<Animator>()->Play("Death");  // not "Grounded"
    driver->jump = true;
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(driver->jump);
    EXPECT_TRUE(leg->m_IsGrounded);
    EXPECT_TRUE(agent->enabled());
    EXPECT_FALSE(agent->hasPath());  // re-attached: the path is set again next frame
    Frames(2);
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(HunterAILegTest, ChaserOffTheMeshKeepsItsAgentButGetsNoDestination) {
    // The pillar is 10 high and centred at 5, so its top is at 10 and the chaser starts just above
    // it. SyncTransforms passes the move on to physics before the next ground check.
    driver->transform().SetPosition({5, 10.05f, 35});  // on the pillar
    Physics::SyncTransforms();
    driver->target = AddMarker({30, 0, 10});
    Frames(10);
    EXPECT_TRUE(leg->m_IsGrounded);
    EXPECT_TRUE(agent->enabled());
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    // Still on top: the enabled agent has not pulled the chaser down to the mesh around the
    // pillar.
    EXPECT_NEAR(Position().y, 10, 0.1f);
}

}  // namespace
}  // namespace dash
