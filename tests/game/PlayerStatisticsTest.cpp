// The score rate by where the runner is. The motor here has no animator,
// so its ground flag is the test's to set; a pusher keeps the body moving.
#include "game/player/PlayerStatistics.h"

#include "PlayerFixture.h"
#include "game/player/PlayerCharacter.h"

namespace dash {
namespace {

using Status = PlayerStatistics::Status;

// The limit is 0.1 on the squared speed, about 0.32 units per second, and 0.1 itself still counts
// as still. Stillness overrides the status, giving 2 everywhere, while above the limit speed no
// longer matters: 400 in the air scores the same 10 as 0.1001.
TEST(PlayerStatisticsRateTest, StillnessIsTestedOnTheSquaredSpeedFromBothSides) {
    struct Case {
        Status status;
        float sqrSpeed;
        float rate;
    };
    for (Case c : {Case{Status::OnGround, 0.1001f, 1000}, Case{Status::OnBuilding, 0.1001f, 300},
                   Case{Status::InAir, 0.1001f, 10}, Case{Status::OnGround, 0.1f, 2},
                   Case{Status::OnBuilding, 0.1f, 2}, Case{Status::InAir, 0.1f, 2},
                   Case{Status::OnGround, 0, 2}, Case{Status::InAir, 400, 10}})
        EXPECT_EQ(PlayerStatistics::Rate(c.status, c.sqrSpeed), c.rate)
            << static_cast<int>(c.status) << " at " << c.sqrSpeed;
}

struct PlaceCase {
    const char* name;
    Vector3 feet;
    bool onGround;  // the motor's flag
    bool moving;
    Status status;
    float rate;  // points per second
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerStatisticsTest : public test::PlayerTest {
protected:
    // Fills in the motor and statistics pointers for the test, so they refer to the runner made
    // last.
    GameObject* Runner(Vector3 feet, bool moving) {
        return MakeRunner(feet, [&](GameObject& r) {
            motor = r.AddComponent<PlayerCharacter>();
            statistics = r.AddComponent<PlayerStatistics>();
            // Gravity off: the body stays where it is put (over a surface or not).
            r.GetComponent<Rigidbody>()->useGravity = false;
            // Squared speed 1 + 0.25 = 1.25, well above the limit of 0.1 for standing still.
            if (moving) r.AddComponent<test::Pusher>()->velocity = {1, 0, 0.5f};
        });
    }
    PlayerCharacter* motor = nullptr;
    PlayerStatistics* statistics = nullptr;
};

class ScoreRateTest : public PlayerStatisticsTest,
                      public ::testing::WithParamInterface<PlaceCase> {};

// The frames add up to one second, so the score equals the rate and the matching counter reads 1.
// A moving runner drifts about 1.1 along x and 0.5 along z in the whole test, which keeps it over
// the surface it started on: the roof, the smallest, reaches 4 from its centre.
TEST_P(ScoreRateTest, OneSecondOfPlayScoresTheRateOfWhereTheRunnerIs) {
    const PlaceCase& c = GetParam();
    Runner(c.feet, c.moving);
    Frames(3);  // started, and moving at full speed
    // Set after the warm-up frames and before play begins, so the whole scored second sees one
    // status.
    motor->onGround = c.onGround;
    game().isPlaying = true;
    Frames(60, 1.0 / 60);
    EXPECT_EQ(statistics->status, c.status);
    EXPECT_NEAR(game().Score(), c.rate, c.rate * 1e-4f);
    // In the order of the Status values, since the loop compares the index with the status cast to
    // int. A new or moved enumerator needs the same change here.
    float* counters[] = {&statistics->timeOnGround, &statistics->timeOnBuilding,
                         &statistics->timeInAir};
    for (int s = 0; s < 3; ++s)
        EXPECT_NEAR(*counters[s], s == static_cast<int>(c.status) ? 1.0f : 0.0f, 1e-4f) << s;
}

// The roof has no tag of its own: a grounded runner with neither "Road" nor "Ground" found under
// its feet counts as being on a building. That is also why hovering 0.05 above the road scores 300
// and not 1000.
INSTANTIATE_TEST_SUITE_P(
    Places, ScoreRateTest,
    ::testing::Values(
        PlaceCase{"RunningOnTheRoad", {0, 0, 0}, true, true, Status::OnGround, 1000},
        PlaceCase{"RunningOnTheLawn", test::PlayerTest::kLawnCentre, true, true, Status::OnGround,
                  1000},
        PlaceCase{"RunningOnARoof", test::PlayerTest::kRoofCentre, true, true, Status::OnBuilding,
                  300},
        // The motor reports ground but nothing lies within 0.01 below the feet.
        PlaceCase{"GroundedAboveTheRoad", {0, 0.05f, 0}, true, true, Status::OnBuilding, 300},
        PlaceCase{"InTheAirAboveTheRoad", {0, 0, 0}, false, true, Status::InAir, 10},
        PlaceCase{"InTheAirAboveTheRoof", test::PlayerTest::kRoofCentre, false, true, Status::InAir,
                  10},
        PlaceCase{"StandingOnTheRoad", {0, 0, 0}, true, false, Status::OnGround, 2},
        PlaceCase{"StandingOnARoof", test::PlayerTest::kRoofCentre, true, false, Status::OnBuilding,
                  2},
        PlaceCase{"HangingStillInTheAir", {0, 3, 0}, false, false, Status::InAir, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag is cleared during the wait so that a wrongly running classifier would show: the status
// would turn to InAir, but it keeps its initial OnGround. Play then scores 0.5 s x 10 = 5, and a
// further second after the loss adds neither points nor air time.
TEST_F(PlayerStatisticsTest, NothingIsClassifiedOrScoredOutsidePlay) {
    Runner({0, 0, 0}, true);
    Frames(1);
    motor->onGround = false;  // in the air: would be the InAir status in play
    Frames(60, 1.0 / 60);     // the start wait
    EXPECT_EQ(statistics->status, Status::OnGround);
    EXPECT_EQ(statistics->timeInAir, 0);
    EXPECT_EQ(statistics->timeOnGround, 0);
    EXPECT_EQ(game().Score(), 0);

    game().isPlaying = true;
    Frames(30, 1.0 / 60);
    EXPECT_NEAR(game().Score(), 5, 1e-3f);  // half a second at 10
    game().Lose();
    Frames(60, 1.0 / 60);
    EXPECT_NEAR(game().Score(), 5, 1e-3f);
    EXPECT_NEAR(statistics->timeInAir, 0.5f, 1e-4f);
}

// The runner stands on the road here, yet scores 10 and not 1000: without a motor there is no
// ground flag to read, and the surface below does not make up for it.
TEST_F(PlayerStatisticsTest, AStatisticsWithoutAMotorCountsTheRunnerAsInTheAir) {
    GameObject* r =
        MakeRunner({0, 0, 0}, [](GameObject& o) { o.AddComponent<PlayerStatistics>(); });
    // Keeps the squared speed at about 1; a runner at rest would score 2 and hide which status was
    // used.
    r->AddComponent<test::Pusher>()->velocity = {1, 0, 0};
    Frames(3);
    game().isPlaying = true;
    Frames(60, 1.0 / 60);
    EXPECT_EQ(r->GetComponent<PlayerStatistics>()->status, Status::InAir);
    EXPECT_NEAR(game().Score(), 10, 1e-3f);
}

}  // namespace
}  // namespace dash
