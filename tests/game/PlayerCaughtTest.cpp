// Capture by real contacts: the runner's body is pushed against a chaser
// standing in its way, so the contact begins and then lasts every physics
// step. The motor here has no animator, so nothing but the test changes its
// ground flag: it stands in for the runner's feet.
#include "game/player/PlayerCaught.h"

#include "PlayerFixture.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/PlayerPowerUp.h"

namespace dash {
namespace {

struct CaughtCase {
    const char* name;
    bool inPlay = true;
    bool onGround = true;
    bool powered = false;
    bool hasPowerUp = true;
    bool graceTime = false;              // isNonCaughtTime
    const char* parentTag = "Hunter";    // the chaser's body
    const char* colliderTag = "Hunter";  // the collider that touches (a child when it differs)
    bool caught = true;
};

void PrintTo(const CaughtCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerCaughtTest : public test::PlayerTest {
protected:
    /// A runner with the capture and (unless told) the power-up, pushed
    /// along +x into the chaser's collider 0.7 units ahead.
    void Build(const CaughtCase& c) {
        runner = MakeRunner({0, 0, 0}, [&](GameObject& r) {
            motor = r.AddComponent<PlayerCharacter>();
            caught = r.AddComponent<PlayerCaught>();
            if (c.hasPowerUp) powerUp = r.AddComponent<PlayerPowerUp>();
            r.AddComponent<test::Pusher>()->velocity = {1, 0, 0};
        });
        // The chaser: a body (kinematic, so the push does not move it) whose
        // collider is on itself, or on an untagged or tagged child.
        GameObject* hunter = CreateGameObject("Hunter");
        hunter->tag = c.parentTag;
        hunter->transform().SetPosition({0.75f, 1, 0});
        hunter->AddComponent<Rigidbody>()->isKinematic = true;
        GameObject* holder = hunter;
        if (std::string_view(c.colliderTag) != c.parentTag) {
            holder = CreateGameObject("Arm", &hunter->transform());
            holder->tag = c.colliderTag;
        }
        holder->AddComponent<BoxCollider>()->SetSize({0.6f, 2, 0.6f});
        Frames(1);  // every Start
        motor->onGround = c.onGround;
        game().isPlaying = c.inPlay;
        caught->isNonCaughtTime = c.graceTime;
        if (c.powered) powerUp->EnablePowerUp();
    }
    bool Caught() { return game().Result() == "Failed."; }

    GameObject* runner = nullptr;
    PlayerCharacter* motor = nullptr;
    PlayerCaught* caught = nullptr;
    PlayerPowerUp* powerUp = nullptr;
};

class CaughtTableTest : public PlayerCaughtTest,
                        public ::testing::WithParamInterface<CaughtCase> {};

TEST_P(CaughtTableTest, AChaserCatchesOnlyAGroundedUnpoweredRunnerInPlay) {
    const CaughtCase& c = GetParam();
    Build(c);
    Frames(30);
    EXPECT_EQ(Caught(), c.caught);
    EXPECT_EQ(game().Finished(), c.caught);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaughtTableTest,
    ::testing::Values(
        CaughtCase{"Grounded"},
        CaughtCase{"InTheAir", true, false, false, true, false, "Hunter", "Hunter", false},
        CaughtCase{"PoweredUp", true, true, true, true, false, "Hunter", "Hunter", false},
        CaughtCase{"NoPowerUpComponent", true, true, false, false, false, "Hunter", "Hunter",
                   false},
        CaughtCase{"DuringGraceTime", true, true, false, true, true, "Hunter", "Hunter", false},
        CaughtCase{"NotInPlay", false, true, false, true, false, "Hunter", "Hunter", false},
        CaughtCase{"UntaggedChildOfAChaser", true, true, false, true, false, "Hunter", "Untagged",
                   false},
        CaughtCase{"TaggedChildOfAnUntaggedBody", true, true, false, true, false, "Untagged",
                   "Hunter", true},
        CaughtCase{"OtherTag", true, true, false, true, false, "Crystal", "Crystal", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerCaughtTest, AContactFromTheAirCatchesAtTheFirstStepAfterTheLanding) {
    Build({"InTheAir", true, false});
    Frames(20);
    ASSERT_FALSE(Caught());
    motor->onGround = true;  // landed, still touching
    Frames(1);
    EXPECT_TRUE(Caught());
}

TEST_F(PlayerCaughtTest, AContactDuringAPowerUpCatchesAtTheFirstStepAfterItEnds) {
    Build({"PoweredUp", true, true, true});
    Frames(20);                    // in contact
    powerUp->powerUpTime = 0.09f;  // five frames left
    Frames(4);
    ASSERT_TRUE(powerUp->isPowerUp);
    ASSERT_FALSE(Caught());
    Frames(1);  // the countdown ends the power-up in this frame's Update
    ASSERT_FALSE(powerUp->isPowerUp);
    EXPECT_FALSE(Caught());
    Frames(1);  // the next step of the contact
    EXPECT_TRUE(Caught());
}

TEST_F(PlayerCaughtTest, GraceTimeLastsTwoSeconds) {
    Build({"Grounded", false});
    caught->StartSequence(caught->InNonCaughtTime());
    EXPECT_TRUE(caught->isNonCaughtTime);
    game().isPlaying = true;
    Frames(99);  // 1.98 s of contact
    EXPECT_FALSE(Caught());
    Frames(2);
    EXPECT_FALSE(caught->isNonCaughtTime);
    EXPECT_TRUE(Caught());
}

}  // namespace
}  // namespace dash
