#include <cmath>

#include "ChaserFixture.h"
#include "engine/physics/Physics.h"
#include "game/chasers/HunterJumpSensor.h"
#include "game/chasers/HunterStackChecker.h"

namespace dash {
namespace {

using test::AddStaticBox;
using test::ChaserTest;

// A chaser facing a wall one unit ahead (+x), the runner beside it at a height
// the test sets. The driver is off, so requests stay raised for the test to read.
class HunterJumpSensorTest : public ChaserTest {
protected:
    void SetUp() override {
        ChaserTest::SetUp();
        LoadChaserYard({18, 0, 20}, [](Scene& s) {
            AddStaticBox(s, "Wall", {20, 2, 10}, {1, 4, 10});
            AddStaticBox(s, "HunterWall", {20, 2, 32}, {1, 4, 4}, "Hunter");
        });
        hunter = AddHunter({18.5f, 0, 10}, Euler(0, 90, 0));
        driver = hunter->GetComponent<HunterAILeg>();
        sensor = hunter->GetComponent<HunterJumpSensor>();
        leg = hunter->GetComponent<HunterLeg>();
        driver->SetEnabled(false);
        hunter->GetComponent<NavMeshAgent>()->SetEnabled(false);
        hunter->GetComponent<HunterStackChecker>()->SetEnabled(false);  // its own requests
        RunnerAbove(1);
    }
    void RunnerAbove(float dy) {
        Vector3 p = runner->transform().position();
        runner->transform().SetPosition({p.x, hunter->transform().position().y + dy, p.z});
    }
    /// Frames until the sensor asks for a jump (clearing the request), at most `limit`.
    int FramesUntilRequest(int limit) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (driver->jump) {
                driver->jump = false;
                return i;
            }
        }
        return -1;
    }
    void MoveTo(Vector3 p) {
        hunter->transform().SetPosition(p);
        Physics::SyncTransforms();
    }

    GameObject* hunter = nullptr;
    HunterAILeg* driver = nullptr;
    HunterJumpSensor* sensor = nullptr;
    HunterLeg* leg = nullptr;
};

TEST_F(HunterJumpSensorTest, RayStartsHalfAUnitUpAndAheadAnd14DegreesUp) {
    Vector3 origin, direction;
    sensor->SensorRay(origin, direction);
    const Vector3 p = hunter->transform().position();
    EXPECT_NEAR(glm::distance(origin, p + Vector3(0.5f, 0.5f, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::degrees(std::atan2(direction.y, direction.x)), 14.04f, 0.01f);
}

// The wait ends once the summed frame times exceed 5 s: at the 300th frame of 1/60 s
// (a float sum of 1/60 runs a little ahead) or the one after.
TEST_F(HunterJumpSensorTest, FirstJumpComesAfterFiveSecondsAndJumpsStayFiveSecondsApart) {
    const int first = FramesUntilRequest(400) + 1;  // the set-up ran the first frame
    EXPECT_GE(first, 300);
    EXPECT_LE(first, 301);
    EXPECT_FALSE(sensor->canJump());
    const int second = FramesUntilRequest(400);
    EXPECT_GE(second, 300);
    EXPECT_LE(second, 301);
}

TEST_F(HunterJumpSensorTest, JumpsOnlyWhenTheRunnerStandsAtLeastATenthHigher) {
    // Held at height 0 exactly, so that the runner's 0.1 is exactly 0.1 higher.
    hunter->GetComponent<Rigidbody>()->isKinematic = true;
    MoveTo({18.5f, 0, 10});
    struct Case {
        float dy;
        bool jumps;
    };
    for (Case c : {Case{0.1f, true}, Case{std::nextafter(0.1f, 0.0f), false}, Case{0, false},
                   Case{-2, false}, Case{30, true}}) {
        RunnerAbove(-5);  // the cool-down passes without a jump
        Frames(301);
        ASSERT_TRUE(sensor->canJump());
        RunnerAbove(c.dy);
        EXPECT_EQ(FramesUntilRequest(1) == 1, c.jumps) << c.dy;
    }
}

TEST_F(HunterJumpSensorTest, NeverJumpsAtTheRunnerOrAnotherChaser) {
    RunnerAbove(-5);
    Frames(301);
    // The runner itself stands in front at z = 25, as tall as the walls.
    runner->transform().SetPosition({20, 2, 25});
    runner->transform().SetLocalScale({1, 4, 4});
    runner->AddComponent<BoxCollider>();
    struct Case {
        float z;
        bool jumps;
    };
    for (Case c : {Case{25, false}, Case{32, false}, Case{10, true}}) {
        MoveTo({18.5f, hunter->transform().position().y, c.z});
        EXPECT_EQ(FramesUntilRequest(1) == 1, c.jumps) << c.z;
    }
}

TEST_F(HunterJumpSensorTest, TakeOffSpeedIsFortyGivePlusOrMinusTwentyPercent) {
    float lo = 1e9f, hi = 0;
    for (int i = 0; i < 30; ++i) {
        ASSERT_GT(FramesUntilRequest(400), 0);
        lo = std::min(lo, leg->m_JumpPower);
        hi = std::max(hi, leg->m_JumpPower);
    }
    EXPECT_GE(lo, 32);
    EXPECT_LE(hi, 48);
    EXPECT_LT(lo, 36);
    EXPECT_GT(hi, 44);
}

TEST_F(HunterJumpSensorTest, RequestTheMotorCannotLaunchStillRestartsTheCoolDown) {
    // The driver consumes requests only while it has a target: one where it stands.
    hunter->GetComponent<Hunter>()->SetEnabled(false);
    driver->target = AddMarker(hunter->transform().position());
    driver->SetEnabled(true);
    hunter->GetComponent<NavMeshAgent>()->SetEnabled(true);
    hunter->GetComponent<Animator>()->Play("Death");  // no jump from here
    Frames(302);  // the request is raised, then consumed by the driver
    EXPECT_FALSE(driver->jump);
    EXPECT_FALSE(sensor->canJump());
    EXPECT_TRUE(leg->m_IsGrounded);
    EXPECT_GT(leg->m_JumpPower, 30);
    EXPECT_EQ(FramesUntilRequest(290), -1);
}

}  // namespace
}  // namespace dash
