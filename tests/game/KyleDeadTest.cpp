/*
 * Knocks a chaser down and follows it, its spark and its replacement over the next seconds, then
 * checks the red variant. The fixture sets up a spawner, fed with templates, and one chaser.
 * DoDeath, called directly or by message, changes the chaser at once, while the replacement comes
 * a frame later and the removals after timed waits, which the tests count in frames of 1/60 s. The
 * KyleRed test builds its own engine and uses nothing of the fixture.
 */
#include "ChaserFixture.h"
#include "engine/physics/Physics.h"
#include "game/chasers/KyleDead.h"
#include "game/chasers/KyleRed.h"
#include "game/chasers/SpawnHunterController.h"

namespace dash {
namespace {

using test::ChaserTest;

class KyleDeadTest : public ChaserTest {
protected:
    void SetUp() override {
        ChaserTest::SetUp();
        LoadChaserYard({30, 0, 30});
        spawner = CreateGameObject("SpawnHunterController")->AddComponent<SpawnHunterController>();
        spawner->hunterPrefab = HunterTemplate();
        spawner->particlePrefab = SpawnEffectTemplate();
        hunter = AddHunter({10, 0, 10});
        // A single waypoint leaves the random choice one outcome, so the replacement's place can
        // be predicted.
        cloud->listWaypoint = {{5, 0, 35}};
    }
    // Counts by tag, so a downed chaser is included until it is destroyed.
    static int Hunters() { return static_cast<int>(FindGameObjectsWithTag("Hunter").size()); }

    SpawnHunterController* spawner = nullptr;
    GameObject* hunter = nullptr;
};

TEST_F(KyleDeadTest, KnockDownTurnsTheColliderIntoATriggerWithASparkAbove) {
    auto* collider = hunter->GetComponent<Collider>();
    auto* anim = hunter->GetComponent<Animator>();
    const int sounds = hunter->GetComponent<AudioSource>()->oneShotCount();
    const Vector3 at = hunter->transform().position();
    EXPECT_TRUE(hunter->SendMessage("DoDeath"));
    EXPECT_TRUE(collider->isTrigger());
    EXPECT_EQ(anim->TriggerCount("Death"), 1);
    EXPECT_EQ(hunter->GetComponent<AudioSource>()->oneShotCount(), sounds + 1);
    GameObject* spark = Find("Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_NEAR(glm::distance(spark->transform().position(), at + Vector3(0, 0.5f, 0)), 0, 1e-4f);
    EXPECT_EQ(spark->transform().rotation(), kIdentity);
    EXPECT_EQ(hunter->tag, "Hunter");  // still counted until it goes
    Frames(5);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Death");
}

TEST_F(KyleDeadTest, DownedChaserGoesAfterASecondAndItsSparkAfterThree) {
    Handle<GameObject> downed = hunter;
    hunter->GetComponent<KyleDead>()->DoDeath();
    Handle<GameObject> spark = Find("Spark");
    Frames(1);
    EXPECT_EQ(Hunters(), 2);  // the downed one and its replacement, for up to a second
    // 58 frames so far are 0.97 s, just before the removal; the next 4 make 1.03 s, just after it.
    // The last 120 bring the spark to 182 frames, 3.03 s.
    Frames(57);
    EXPECT_TRUE(downed);
    Frames(4);
    EXPECT_FALSE(downed);
    EXPECT_EQ(Hunters(), 1);
    EXPECT_TRUE(spark);
    Frames(120);
    EXPECT_FALSE(spark);
}

TEST_F(KyleDeadTest, ReplacementComesAtARandomWaypointAFrameLater) {
    hunter->GetComponent<KyleDead>()->DoDeath();
    EXPECT_EQ(Hunters(), 1);
    Frames(1);
    auto all = FindGameObjectsWithTag("Hunter");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NEAR(glm::distance(all.back()->transform().position(), Vector3(5, 0, 35)), 0, 0.25f);
}

TEST_F(KyleDeadTest, DownedChaserNoLongerBlocksAndASecondStrikeChangesNothing) {
    auto* kd = hunter->GetComponent<KyleDead>();
    kd->DoDeath();
    kd->DoDeath();
    hunter->SendMessage("DoDeath");
    EXPECT_EQ(hunter->GetComponent<Animator>()->TriggerCount("Death"), 1);
    Frames(2);
    EXPECT_EQ(Hunters(), 2);  // one replacement only
    // A ball dropped on the downed chaser falls through it.
    GameObject* ball = CreateGameObject("Ball");
    ball->transform().SetPosition(hunter->transform().position() + Vector3(0, 3, 0));
    ball->AddComponent<SphereCollider>()->radius = 0.2f;
    ball->AddComponent<Rigidbody>();
    // The downed chaser is still there at the end: 2 + 55 frames are 0.95 s, short of its removal.
    // A solid collider would therefore have stopped the ball above the ground.
    Frames(55);  // 0.9 s: a free fall of 4 units, down to the ground
    EXPECT_LT(ball->transform().position().y, 0.5f);
}

TEST_F(KyleDeadTest, DownedChaserKeepsRunningItsBrainDriverAndMotor) {
    Play(true);
    Frames(2);
    const Vector3 before = hunter->transform().position();
    hunter->GetComponent<KyleDead>()->DoDeath();
    // 50 frames are 0.83 s, short of the one-second removal, so the pointer still refers to a live
    // chaser.
    Frames(50);
    EXPECT_GT(glm::distance(hunter->transform().position(), before), 1);
}

TEST(KyleRedTest, AboutOneChaserInFiveTurnsRedAndWalksAtFour) {
    Engine engine;
    SceneManager::RegisterBuilder("Empty", [](Scene&) {});
    SceneManager::LoadScene("Empty");
    engine.ProcessLoads();
    static const MaterialRef red = std::make_shared<Material>(Material{"Red", {1, 0, 0, 1}});
    static const MaterialRef plain = std::make_shared<Material>(Material{"Plain", {}});
    std::vector<KyleRed*> variants;
    SceneManager::BeginBatch();
    for (int i = 0; i < 2000; ++i) {
        GameObject* o = CreateGameObject("Chaser");
        auto* agent = o->AddComponent<NavMeshAgent>();
        // Differs from the red chasers' 4, so the speed alone shows which ones changed.
        agent->speed = 2.5f;
        auto* body = o->AddComponent<MeshRenderer>();
        body->material = plain;
        auto* v = o->AddComponent<KyleRed>();
        v->materialRed = red;
        v->kyleRenderer = body;
        variants.push_back(v);
    }
    SceneManager::EndBatch();
    engine.RunFrame(1.0 / 60);
    int reds = 0;
    for (KyleRed* v : variants) {
        const float speed = v->gameObject().GetComponent<NavMeshAgent>()->speed;
        const MaterialRef& m = v->gameObject().GetComponent<MeshRenderer>()->material;
        EXPECT_EQ(v->isRed(), speed == 4);
        // Compares shared pointers: a red chaser holds the very material it was given, not an
        // equal copy.
        EXPECT_EQ(v->isRed(), m == red);
        if (!v->isRed()) {
            EXPECT_EQ(speed, 2.5f);
        }
        reds += v->isRed();
    }
    // 20 % of 2000: 400, with a standard deviation of about 18.
    EXPECT_GT(reds, 330);
    // Both bounds lie 70 from the expected 400, nearly four standard deviations, so chance alone
    // rarely fails the test.
    EXPECT_LT(reds, 470);
}

}  // namespace
}  // namespace dash
