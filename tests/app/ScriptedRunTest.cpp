// Whole headless runs of Velda steered by input scripts, on an empty map: the
// runner runs along the road, jumps and lands, and jumps onto a low roof
// where it scores at the roof rate. A run stopped after N frames summarises
// that moment, so two runs of the same script give the score over a window.
// Play starts 2.5 s after the scene (frame 150).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/RunGame.h"

namespace dash {
namespace {

namespace fs = std::filesystem;

constexpr int kFramesPerSecond = 60;

class ScriptedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("dash_scripted_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// The summary of the run of `script` stopped at `seconds` of game time.
    nlohmann::json RunUntil(const std::string& script, double seconds) {
        std::ofstream(dir / "script.txt") << script;
        PlayOptions o;
        o.headless = true;
        o.noChasers = true;
        o.input = (dir / "script.txt").string();
        o.frames = static_cast<int64_t>(seconds * kFramesPerSecond + 0.5);
        o.prefs = (dir / "settings.txt").string();
        o.summaryJson = (dir / "summary.json").string();
        EXPECT_EQ(RunGame(o), 0);
        std::ifstream in(o.summaryJson);
        nlohmann::json s = nlohmann::json::parse(in, nullptr, false);
        EXPECT_FALSE(s.is_discarded());
        return s;
    }
    static float Score(const nlohmann::json& s) { return s["score"].get<float>(); }
    static float Y(const nlohmann::json& s) { return s["runner"][1].get<float>(); }
    static const nlohmann::json& Stats(const nlohmann::json& s) { return s["runnerStatistics"]; }

    fs::path dir;
};

TEST_F(ScriptedRunTest, OneSecondAlongTheRoadScoresAboutAThousand) {
    const char* script = "0 Vertical=1\n";
    nlohmann::json a = RunUntil(script, 4), b = RunUntil(script, 5);
    EXPECT_NEAR(Score(b) - Score(a), 1000, 5);
    EXPECT_EQ(Stats(b)["status"], "OnGround");
    // Running north along the road: about 5.5 units in the second.
    const float dz = b["runner"][2].get<float>() - a["runner"][2].get<float>();
    EXPECT_NEAR(dz, 5.4f, 0.3f);
}

TEST_F(ScriptedRunTest, AScriptedJumpLeavesTheGroundAndLands) {
    const char* script =
        "# stand, then jump on the spot\n"
        "3 Jump=down\n"
        "3.1 Jump=up\n";
    nlohmann::json before = RunUntil(script, 2.9), up = RunUntil(script, 4),
                   down = RunUntil(script, 9);
    EXPECT_EQ(Stats(before)["onGround"], true);
    EXPECT_EQ(Stats(up)["onGround"], false);
    EXPECT_EQ(Stats(up)["status"], "InAir");
    EXPECT_GT(Y(up) - Y(before), 20);  // a jump of about 41 units
    EXPECT_EQ(Stats(down)["onGround"], true);
    EXPECT_EQ(Stats(down)["status"], "OnGround");
    EXPECT_NEAR(Y(down), Y(before), 0.05f);
    EXPECT_NEAR(Stats(down)["timeInAir"].get<float>(), 4.1f, 0.2f);
}

// The route, for Velda's generated city: north along the road for about
// 4.9 s of play, a jump with the stick to the right (the runner turns east
// in the air), the stick let go over the block at x -105.75 .. -96.75,
// z -176.65 .. -169.55 whose roof is 5.9 high, then a run east along its
// southern strip, clear of the small penthouse on it.
constexpr const char* kRoofRoute =
    "0    Vertical=1\n"
    "7.4  Jump=down Vertical=0 Horizontal=1\n"
    "7.5  Jump=up\n"
    "8.9  Horizontal=0\n"
    "12   Vertical=0.928 Horizontal=-0.371\n"
    "13.4 Vertical=0 Horizontal=0\n";

TEST_F(ScriptedRunTest, RunTurnJumpOntoALowRoofAndScoreAtTheRoofRateThere) {
    nlohmann::json road = RunUntil(kRoofRoute, 7), landed = RunUntil(kRoofRoute, 11.8),
                   start = RunUntil(kRoofRoute, 12.25), end = RunUntil(kRoofRoute, 13.25);
    EXPECT_EQ(Stats(road)["status"], "OnGround");
    EXPECT_NEAR(Y(road), 0.05f, 0.1f);

    // On the roof, standing: the building rate does not apply to a still runner.
    EXPECT_EQ(Stats(landed)["status"], "OnBuilding");
    EXPECT_NEAR(Y(landed), 5.9f, 0.1f);
    EXPECT_GT(Stats(landed)["timeInAir"].get<float>(), 3.5f);
    const float x = landed["runner"][0].get<float>(), z = landed["runner"][2].get<float>();
    EXPECT_TRUE(x > -105.75f && x < -96.75f && z > -176.65f && z < -169.55f) << x << ", " << z;

    // Running along the roof for a second: 300 points.
    EXPECT_EQ(Stats(end)["status"], "OnBuilding");
    EXPECT_NEAR(Y(end), 5.9f, 0.1f);
    EXPECT_NEAR(Score(end) - Score(start), 300, 2);
    EXPECT_NEAR(
        Stats(end)["timeOnBuilding"].get<float>() - Stats(start)["timeOnBuilding"].get<float>(), 1,
        0.02f);
    EXPECT_GT(end["runner"][0].get<float>() - start["runner"][0].get<float>(), 4);
}

}  // namespace
}  // namespace dash
