/*
 * Drives the power-up through real frames: a crystal placed against the runner is picked up in a
 * physics step, and the Update of the same frame takes the first 0.02 s off the ten seconds. The
 * set-up builds a runner with a body renderer and two tagged hands; the tests read the result back
 * from the component, the HUD gauge, the score and the sound count. They run a first frame before
 * placing a crystal, because the component collects its hands there.
 */
#include "game/player/PlayerPowerUp.h"

#include "PlayerFixture.h"
#include "content/Templates.h"
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"

namespace dash {
namespace {

/// Records the messages a chaser receives.
class MessageLog : public Component {
public:
    std::vector<std::string> got;
    // Accepts whatever message comes, without filtering, so the size check in AttackTest also
    // fails on a repeated message or one of another kind.
    bool HandleMessage(std::string_view m, const MessageArg&) override {
        got.emplace_back(m);
        return true;
    }
};

class PlayerPowerUpTest : public test::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        normal = std::make_shared<Material>(Material{"Normal", {}});
        powered = std::make_shared<Material>(Material{"PowerUp", {1, 0, 0, 1}});
        runner = MakeRunner({0, 0, 0}, [&](GameObject& r) {
            r.AddComponent<Animator>();
            GameObject* body = CreateGameObject("Body", &r.transform());
            auto* renderer = body->AddComponent<MeshRenderer>();
            for (const char* name : {"HandL", "HandR"}) {
                GameObject* hand = CreateGameObject(name, &r.transform());
                hand->tag = "PowerHand";
                hand->SetActive(name[4] == 'L');  // one built hidden: found all the same
                hands.push_back(hand);
            }
            powerUp = r.AddComponent<PlayerPowerUp>();
            // Filled in inside the callback, so the references are in place before MakeRunner ends
            // its batch.
            powerUp->matNornal = normal;
            powerUp->matPowerUp = powered;
            powerUp->playerRenderer = renderer;
            powerUp->clipPowerUp = std::make_shared<AudioClip>();
        });
    }
    /// A crystal overlapping the runner's side: the contact begins in the next step.
    GameObject* Crystal() {
        // Read at the time of the call, so a later crystal still meets a runner that has moved.
        // The offset of 0.5 lies outside the capsule's radius of 0.3: the crystal's own collider
        // has to bridge the remaining 0.2.
        Vector3 p = runner->transform().position();
        return Instantiate(*CrystalTemplate(), p + Vector3{0.5f, 1, 0}, kIdentity);
    }
    bool HandsShown() {
        for (GameObject* h : hands)
            if (!h->activeSelf()) return false;
        return true;
    }
    // Not the negation of HandsShown: with one hand visible both return false, so a half-switched
    // pair fails either check.
    bool HandsHidden() {
        for (GameObject* h : hands)
            if (h->activeSelf()) return false;
        return true;
    }
    MaterialRef BodyMaterial() { return powerUp->playerRenderer->material; }
    int Sounds() { return runner->GetComponent<AudioSource>()->oneShotCount(); }

    MaterialRef normal, powered;
    GameObject* runner = nullptr;
    PlayerPowerUp* powerUp = nullptr;
    std::vector<GameObject*> hands;
};

TEST_F(PlayerPowerUpTest, StartsNormalWithHandsHidden) {
    Frames(1);
    EXPECT_FALSE(powerUp->isPowerUp);
    EXPECT_EQ(powerUp->powerUpTime, 0);
    EXPECT_EQ(powerUp->powerHands.size(), 2u);
    EXPECT_TRUE(HandsHidden());
    EXPECT_EQ(BodyMaterial(), normal);
    EXPECT_EQ(Gauge(), 0);
}

class CrystalTest : public PlayerPowerUpTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CrystalTest, PowersUpIsRemovedAndScoresOnlyInPlay) {
    const bool inPlay = GetParam();
    Frames(1);
    game().isPlaying = inPlay;
    // A handle rather than a raw pointer, because the pick-up destroys the crystal and the test
    // must still be able to ask whether it exists.
    Handle<GameObject> crystal = Crystal();
    Frames(1);  // the contact begins in this frame's step, before its Update
    EXPECT_TRUE(powerUp->isPowerUp);
    EXPECT_FALSE(crystal);
    EXPECT_EQ(game().Score(), inPlay ? 1000 : 0);
    EXPECT_EQ(Sounds(), 1);
    EXPECT_TRUE(HandsShown());
    EXPECT_EQ(BodyMaterial(), powered);
    // The pick-up does not write the gauge; the countdown after it does.
    EXPECT_FLOAT_EQ(powerUp->powerUpTime, 10 - 0.02f);
    EXPECT_FLOAT_EQ(Gauge(), 10 - 0.02f);
}

INSTANTIATE_TEST_SUITE_P(InPlayOrNot, CrystalTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InPlay" : "NotInPlay"; });

TEST_F(PlayerPowerUpTest, GaugeCountsDownTenSecondsThenTheNormalStateReturns) {
    StartPlaying();
    Crystal();
    Frames(1);
    ASSERT_TRUE(powerUp->isPowerUp);
    // With the pick-up frame this makes 251 countdowns: 10 - 5.02 = 4.98 s left. The tolerance
    // below absorbs the rounding of that many float subtractions.
    Frames(250);  // 5 s more
    EXPECT_NEAR(powerUp->powerUpTime, 10 - 0.02f * 251, 1e-3f);
    EXPECT_FLOAT_EQ(Gauge(), powerUp->powerUpTime);
    game().Lose();  // the end of the match does not cut it short
    // 1 + 250 + 248 = 499 countdowns, which leaves about 0.02 s: the last frame in which the
    // runner is still powered.
    Frames(248);
    EXPECT_TRUE(powerUp->isPowerUp);
    EXPECT_GT(Gauge(), 0);
    Frames(1);  // 500 frames of 0.02 s after the pick-up: 10 s
    EXPECT_FALSE(powerUp->isPowerUp);
    // Exactly 0, which 500 repeated subtractions of a rounded 0.02 would not be sure to give by
    // themselves.
    EXPECT_EQ(powerUp->powerUpTime, 0);
    EXPECT_EQ(Gauge(), 0);
    EXPECT_TRUE(HandsHidden());
    EXPECT_EQ(BodyMaterial(), normal);
}

TEST_F(PlayerPowerUpTest, SecondCrystalRestartsTheTenSecondsAndScoresAgain) {
    StartPlaying();
    Crystal();
    Frames(1);
    Frames(350);  // 7 s later: about 3 s left
    ASSERT_NEAR(powerUp->powerUpTime, 3, 0.05f);
    Crystal();
    Frames(1);
    EXPECT_FLOAT_EQ(powerUp->powerUpTime, 10 - 0.02f);  // back to 10, not 13
    EXPECT_EQ(game().Score(), 2000);
    EXPECT_EQ(Sounds(), 2);
    // Counted from the second crystal: its own frame and these 498 make 499 countdowns, so one
    // more ends the power-up. Had the times been added up, about 3 s would still remain.
    Frames(498);
    EXPECT_TRUE(powerUp->isPowerUp);
    Frames(1);
    EXPECT_FALSE(powerUp->isPowerUp);
}

struct AttackCase {
    const char* name;
    bool powered;
    bool handler;  // the chaser has a knock-down component
    int attacks;
};

void PrintTo(const AttackCase& c, std::ostream* os) {
    *os << c.name;
}

class AttackTest : public PlayerPowerUpTest, public ::testing::WithParamInterface<AttackCase> {};

// The crystal is used up before the chaser exists, so the runner is already powered when the
// contact begins. The chaser's near face is at x = 0.7 - 0.3 = 0.4 and the capsule reaches 0.3; at
// 1 unit per second the gap of 0.1 closes in about five steps, and the rest of the 20 frames are
// lasting contact that must not count again.
TEST_P(AttackTest, PoweredRunnerAttacksAChaserOnlyAtTheStartOfTheContact) {
    const AttackCase& c = GetParam();
    StartPlaying();
    if (c.powered) {
        Crystal();
        Frames(1);
    }
    runner->AddComponent<test::Pusher>()->velocity = {1, 0, 0};
    GameObject* hunter = test::AddBox("Hunter", {0.7f, 1, 0}, {0.6f, 2, 0.6f}, "Hunter");
    auto* log = c.handler ? hunter->AddComponent<MessageLog>() : nullptr;
    Frames(20);  // the contact lasts: pushed into the chaser
    EXPECT_EQ(runner->GetComponent<Animator>()->TriggerCount("Attack"), c.attacks);
    // Holds without a knock-down component too: the attack scores its 10000 whether or not the
    // chaser can take the message. A powered case gives 1000 + 10000 = 11000.
    EXPECT_FLOAT_EQ(game().Score(), (c.powered ? 1000 : 0) + 10000 * c.attacks);
    if (log) {
        ASSERT_EQ(log->got.size(), size_t(c.attacks));
        if (c.attacks) {
            EXPECT_EQ(log->got[0], PlayerPowerUp::kKnockDownMessage);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AttackTest,
                         ::testing::Values(AttackCase{"Powered", true, true, 1},
                                           AttackCase{"PoweredNoKnockDown", true, false, 1},
                                           AttackCase{"Normal", false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerPowerUpTest, WorksWithoutPowerHands) {
    // Must come before the first frame, in which the component looks the hands up by tag;
    // retagging later would leave them in its list.
    for (GameObject* h : hands) h->tag = "Untagged";
    StartPlaying();
    EXPECT_TRUE(powerUp->powerHands.empty());
    Crystal();
    Frames(1);
    EXPECT_TRUE(powerUp->isPowerUp);
    EXPECT_EQ(BodyMaterial(), powered);
    // Objects that are not power hands keep their state.
    EXPECT_TRUE(hands[0]->activeSelf());
    EXPECT_FALSE(hands[1]->activeSelf());
}

}  // namespace
}  // namespace dash
