#include "ChaserFixture.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "game/chasers/HunterStackChecker.h"

namespace dash {
namespace {

using test::AddStaticBox;
using test::ChaserTest;

// The driver is off: the test moves the chaser itself, one step per check, and reads
// the requests the checker leaves. A check runs once more than 1 s has summed up
// since the last: every 61st frame of 1/60 s.
class HunterStackCheckerTest : public ChaserTest {
protected:
    void SetUp() override {
        ChaserTest::SetUp();
        LoadYard([](Scene& s) { AddStaticBox(s, "Block", {30, 1.5f, 20}, {10, 3, 10}); });
        driver = AddDriven<HunterStackChecker>({8, 0, 8});
        checker = driver->gameObject().GetComponent<HunterStackChecker>();
        agent = driver->agent();
        driver->SetEnabled(false);
    }
    /// Moves the chaser `step` units along +z, then runs to the next check.
    void Check(float step) {
        Vector3 p = driver->transform().position();
        driver->transform().SetPosition(p + Vector3(0, 0, step));
        Frames(firstCheck_ ? 60 : 61);  // the set-up ran the first frame
        firstCheck_ = false;
    }
    bool firstCheck_ = true;

    HunterAILeg* driver = nullptr;
    HunterStackChecker* checker = nullptr;
    NavMeshAgent* agent = nullptr;
};

TEST_F(HunterStackCheckerTest, SlowChecksAddUpAndAStepOfThreeResetsThem) {
    struct Step {
        float distance;
        float stayTime;
    };
    for (Step s : {Step{2.5f, 1}, Step{2.99f, 2}, Step{0, 3}, Step{3, 0}, Step{1, 1}, Step{4, 0}}) {
        Check(s.distance);
        EXPECT_NEAR(checker->movingDistance, s.distance, 0.02f);
        EXPECT_FLOAT_EQ(checker->stayTime, s.stayTime) << s.distance;
        driver->jump = false;
    }
    EXPECT_FLOAT_EQ(checker->movingDistanceThreshold, 3);
}

TEST_F(HunterStackCheckerTest, SlowOnOpenGroundIsReseatedOrJumpsFromTheSixthCheck) {
    int jumps = 0, reseats = 0;
    for (int check = 1; check <= 30; ++check) {
        Check(check % 2 ? 2.5f : -2.5f);  // to and fro on the yard
        const bool jumped = driver->jump;
        const bool reseated = !agent->enabled();
        if (check <= 5) {
            EXPECT_FALSE(jumped) << check;
            EXPECT_FALSE(reseated) << check;
        } else {
            EXPECT_NE(jumped, reseated) << check;  // one of the two, every check
        }
        jumps += jumped;
        reseats += reseated;
        driver->jump = false;
        agent->SetEnabled(true);  // as the driver does once the body is grounded
    }
    EXPECT_GT(jumps, 5);
    EXPECT_GT(reseats, 5);
}

TEST_F(HunterStackCheckerTest, ChaserHeldAtALinkJumpsFromTheThirdSlowCheck) {
    ASSERT_GT(NavMesh::linkCount(), 0);
    agent->autoTraverseOffMeshLink = false;
    agent->SetDestination({30, 3, 20});  // on the block's roof, across a link
    for (int i = 0; i < 600 && !agent->isOnOffMeshLink(); ++i) Frames(1);
    ASSERT_TRUE(agent->isOnOffMeshLink());
    Frames(120);  // arrived at the link's start; the count begins
    while (checker->stayTime == 0 || driver->jump) {  // to the first check that counts
        driver->jump = false;
        Frames(1);
    }
    checker->stayTime = 0;
    firstCheck_ = false;
    for (int check = 1; check <= 4; ++check) {
        Check(0);
        EXPECT_EQ(driver->jump, check >= 3) << check;
        driver->jump = false;
    }
}

}  // namespace
}  // namespace dash
