// Whole headless runs with the chasers, as the app plays them: a runner that
// stands still at Hard is caught in every city; the autopilot's runs end with
// every chaser still inside the world; one seed gives one summary. The full
// sweep (20 seeds, every level, every city) is `./dash soak`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/RunGame.h"

namespace dash {
namespace {

namespace fs = std::filesystem;

struct RunCase {
    const char* city;
    int level;
};

std::string Name(const ::testing::TestParamInfo<RunCase>& info) {
    return std::string(info.param.city) + "_" + std::to_string(info.param.level);
}

class ChaserRunTest : public ::testing::TestWithParam<RunCase> {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir =
            fs::temp_directory_path() / ("dash_chasers_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    nlohmann::json Run(const RunCase& c, bool autoplay, uint64_t seed, int64_t frames = -1) {
        PlayOptions o;
        o.headless = true;
        o.autoplay = autoplay;
        o.level = c.level;
        o.seed = seed;
        o.frames = frames;
        o.product = std::string(c.city) + " Dash Off";
        o.prefs = (dir / "settings.txt").string();
        o.summaryJson = (dir / "summary.json").string();
        EXPECT_EQ(RunGame(o), 0);
        std::ifstream in(o.summaryJson);
        return nlohmann::json::parse(in, nullptr, false);
    }
    /// Chasers outside the map's rectangle or below its lowest ground.
    static int OutOfTheWorld(const nlohmann::json& s) {
        int out = 0;
        const double lowest = s["lowestGround"].get<double>();
        for (const auto& p : s["hunterPositions"]) {
            const double x = p[0], y = p[1], z = p[2];
            out += x < -340 || x > 0 || z < -280 || z > 0 || y < lowest - 0.5;
        }
        return out;
    }
    fs::path dir;
};

class StandingRunnerTest : public ChaserRunTest {};

TEST_P(StandingRunnerTest, IsCaughtBeforeTheClockEnds) {
    const nlohmann::json s = Run(GetParam(), false, 3);
    ASSERT_FALSE(s.is_discarded());
    EXPECT_EQ(s["result"], "Failed.");
    EXPECT_GT(s["timeLeft"].get<double>(), 0);
    EXPECT_EQ(s["huntersDuringPlay"]["min"], 30);
    EXPECT_EQ(OutOfTheWorld(s), 0);
}
INSTANTIATE_TEST_SUITE_P(EveryCityAtHard, StandingRunnerTest,
                         ::testing::Values(RunCase{"Velda", 2}, RunCase{"Torsk", 2},
                                           RunCase{"Mirelo", 2}, RunCase{"Quenbry", 2}),
                         Name);

class AutopilotRunTest : public ChaserRunTest {};

TEST_P(AutopilotRunTest, FinishesWithEveryChaserInsideTheWorld) {
    const RunCase c = GetParam();
    const nlohmann::json s = Run(c, true, 11);
    ASSERT_FALSE(s.is_discarded());
    const std::string result = s["result"];
    EXPECT_TRUE(result == "Clear!!" || result == "Failed.") << result;
    EXPECT_EQ(OutOfTheWorld(s), 0);
    // The level's count from the start, one more after each bring-in.
    const int n = 10 * c.level + 10;
    EXPECT_EQ(s["huntersDuringPlay"]["min"].get<int>(), n);
    if (s["timeLeft"].get<double>() < 80) {
        EXPECT_GE(s["huntersDuringPlay"]["max"].get<int>(), n + 1);
    }
    EXPECT_EQ(s["recoveryLines"]["FallingDown"], 0);
}
// One level per city here; every level in every city is `./dash soak`.
INSTANTIATE_TEST_SUITE_P(OneLevelPerCity, AutopilotRunTest,
                         ::testing::Values(RunCase{"Velda", 0}, RunCase{"Torsk", 1},
                                           RunCase{"Mirelo", 2}, RunCase{"Quenbry", 2}),
                         Name);

class SameSeedTest : public ChaserRunTest {};

TEST_P(SameSeedTest, GivesTheSameSummaryApartFromItsTimings) {
    auto run = [&](uint64_t seed) {
        nlohmann::json s = Run(GetParam(), true, seed, 60 * 40);
        for (const char* timing : {"frameMs", "navmeshMs", "spawnCloudMs", "navmeshFromCache"})
            s.erase(timing);
        return s;
    };
    const nlohmann::json a = run(5), b = run(5), c = run(6);
    ASSERT_FALSE(a.is_discarded());
    EXPECT_EQ(a, b);
    EXPECT_NE(a["hunterPositions"], c["hunterPositions"]);
}
INSTANTIATE_TEST_SUITE_P(Hard, SameSeedTest, ::testing::Values(RunCase{"Velda", 2}), Name);

}  // namespace
}  // namespace dash
