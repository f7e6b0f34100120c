/*
 * Checks how a chaser's brain steers it through a marker: Update puts the marker on the runner
 * when it is near, otherwise on a wander point, and hands it to the driver as the target only
 * during play. Tests that need exact distances switch off the agent and the driver and call Update
 * directly, so that nothing moves the body; the others run whole frames with the chaser walking.
 */
#include <set>

#include "ChaserFixture.h"
#include "engine/core/Random.h"

namespace dash {
namespace {

using test::ChaserTest;

class HunterTest : public ChaserTest {
protected:
    void SetUp() override {
        ChaserTest::SetUp();
        LoadChaserYard({35, 0, 35});
    }
    /// A chaser from the template with the runner `runnerDistance` away along +x.
    GameObject* HunterWithRunnerAt(float runnerDistance) {
        GameObject* h = AddHunter({5, 0, 5});
        runner->transform().SetPosition(h->transform().position() + Vector3(runnerDistance, 0, 0));
        return h;
    }
    static GameObject* Target(GameObject* hunter) {
        return hunter->GetComponent<HunterAILeg>()->target.Get();
    }
    static GameObject* Marker(GameObject* hunter) {
        return hunter->GetComponent<Hunter>()->marker();
    }
};

TEST_F(HunterTest, HuntsTheRunnerOnlyWhenStrictlyCloserThan40) {
    struct Case {
        float distance;
        bool hunted;
    };
    for (Case c : {Case{39.9f, true}, Case{40, false}, Case{40.1f, false}, Case{5, true}}) {
        GameObject* h = HunterWithRunnerAt(c.distance);
        h->GetComponent<NavMeshAgent>()->SetEnabled(false);  // stays put
        h->GetComponent<HunterAILeg>()->SetEnabled(false);
        Play(true);
        // Called directly, before a frame can move anything, so the distance is still the one the
        // case asks for.
        h->GetComponent<Hunter>()->Update();
        const float markerToRunner =
            glm::distance(Marker(h)->transform().position(), runner->transform().position());
        EXPECT_EQ(markerToRunner < 1e-4f, c.hunted) << c.distance;
        EXPECT_EQ(Target(h), Marker(h));
        Play(false);
        Destroy(h);
        // Lets the destruction take effect, so the next case starts without this chaser.
        Frames(1);
    }
}

TEST_F(HunterTest, MarkerExactlyTenAwayIsNotYetReached) {
    // Far beyond the hunting range, so the runner cannot draw the marker to itself.
    GameObject* h = HunterWithRunnerAt(200);
    h->GetComponent<HunterAILeg>()->SetEnabled(false);
    h->GetComponent<NavMeshAgent>()->SetEnabled(false);  // no agent to ask for a path
    Play(true);
    auto* brain = h->GetComponent<Hunter>();
    brain->Update();  // the target was withheld: a wander point
    const Vector3 here = h->transform().position();
    struct Case {
        float distance;
        bool newPoint;
    };
    for (Case c : {Case{10, false}, Case{10.5f, false}, Case{9.99f, true}}) {
        const Vector3 placed = here + Vector3(0, 0, c.distance);
        Marker(h)->transform().SetPosition(placed);
        brain->Update();
        // A marker still where it was placed means the point does not count as reached: 10 fails
        // the strict comparison, 9.99 passes it.
        EXPECT_EQ(glm::distance(Marker(h)->transform().position(), placed) > 1e-4f, c.newPoint)
            << c.distance;
    }
}

TEST_F(HunterTest, TargetIsWithheldOutsidePlayAndAFreshPointIsTakenWhenPlayStarts) {
    GameObject* h = HunterWithRunnerAt(100);
    Frames(1);
    EXPECT_EQ(Target(h), nullptr);
    const Vector3 before = Marker(h)->transform().position();
    Play(true);
    Frames(1);
    ASSERT_EQ(Target(h), Marker(h));
    EXPECT_GT(glm::distance(Marker(h)->transform().position(), before), 1e-4f);
    EXPECT_LT(glm::distance(Marker(h)->transform().position(), h->transform().position()), 40);
}

TEST_F(HunterTest, EveryChaserStopsWithinAFrameOfTheEndEvenNextToTheRunner) {
    std::vector<GameObject*> hunters;
    for (Vector3 at : {Vector3{10, 0, 10}, Vector3{30, 0, 30}, Vector3{33, 0, 34}})
        hunters.push_back(AddHunter(at));
    Play(true);
    Frames(60);
    Play(false);
    // One frame for the brains to see that play has ended and take the targets back; being near
    // the runner must not delay this.
    Frames(1);
    std::vector<Vector3> stopped;
    for (GameObject* h : hunters) stopped.push_back(h->transform().position());
    Frames(60);
    for (size_t i = 0; i < hunters.size(); ++i) {
        EXPECT_EQ(Target(hunters[i]), nullptr);
        EXPECT_LT(glm::distance(hunters[i]->transform().position(), stopped[i]), 0.05f) << i;
    }
}

TEST_F(HunterTest, AgentWithoutAPathAsksForANewWanderPoint) {
    GameObject* h = HunterWithRunnerAt(200);
    Play(true);
    Frames(2);
    auto* agent = h->GetComponent<NavMeshAgent>();
    // Without this check, an agent that had not yet got a path would draw the new point anyway,
    // and the reset below would prove nothing.
    ASSERT_TRUE(agent->hasPath() || agent->pathPending());
    const Vector3 first = Marker(h)->transform().position();
    agent->ResetPath();  // as the stack checker's re-seat leaves it
    h->GetComponent<Hunter>()->Update();
    EXPECT_GT(glm::distance(Marker(h)->transform().position(), first), 1e-4f);
}

TEST_F(HunterTest, MarkersShareOneFolderAndGoWithTheirChaser) {
    GameObject* a = AddHunter({10, 0, 10});
    GameObject* b = AddHunter({20, 0, 20});
    GameObject* folder = Find("HunterTargetFolder");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(Marker(a)->transform().parent(), &folder->transform());
    EXPECT_EQ(Marker(b)->transform().parent(), &folder->transform());
    EXPECT_EQ(Marker(a)->name, "HunterTarget");
    // A handle turns false once its object is gone, which a plain pointer cannot show. The marker
    // hangs under the shared folder, not under the chaser, so it does not go merely as one of the
    // chaser's children.
    Handle<GameObject> markerOfA = Marker(a);
    Destroy(a);
    Frames(2);
    EXPECT_FALSE(markerOfA);
    EXPECT_NE(Find("HunterTargetFolder"), nullptr);
    EXPECT_EQ(folder->transform().childCount(), 1);
}

TEST_F(HunterTest, AvoidancePriorityIsDrawnFrom1To99) {
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        GameObject* h = AddHunter({10, 0, 10});
        const int p = h->GetComponent<NavMeshAgent>()->avoidancePriority;
        EXPECT_GE(p, 1);
        EXPECT_LE(p, 99);
        seen.insert(p);
        Destroy(h);
    }
    // 40 even draws from 99 values give about 33 different ones; asking for more than 20 leaves
    // room for chance but rules out a fixed or narrow draw.
    EXPECT_GT(seen.size(), 20u);
}

}  // namespace
}  // namespace dash
