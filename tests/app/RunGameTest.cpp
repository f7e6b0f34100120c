/*
 * Plays games through RunGame and judges them from outside, by the exit code, the JSON summary,
 * the log and the files left on disk. Most tests fill in PlayOptions and pass them to the
 * fixture's Run, which expects success; those that expect a refusal or use the game's own data
 * folder call RunGame themselves. The log and PlayerPrefs are shared by the whole process, so
 * tests that rely on a line being absent or on the order of lines clear the log first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/RunGame.h"
#include "engine/ScopedEnvironment.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/platform/HeadlessLoop.h"
#include "game/match/GameController.h"

namespace dash {
namespace {

namespace fs = std::filesystem;

// Owns one temporary folder per test, emptied before and removed after, where the settings,
// scripts and summaries go.
class RunGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs from other checkouts on this machine apart.
        dir = fs::temp_directory_path() /
              ("dash_app_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Takes the options by value, so the changes made here do not reach the caller. The summary
    // path is always replaced, but a settings path the test chose is kept. A failed run is
    // recorded without stopping, and a missing summary then parses to a discarded value.
    nlohmann::json Run(PlayOptions o) {
        o.headless = true;
        // An empty path would make the run use the game's own settings file in the user's data
        // folder.
        if (o.prefs.empty()) o.prefs = (dir / "settings.txt").string();
        o.summaryJson = (dir / "summary.json").string();
        EXPECT_EQ(RunGame(o), 0);
        std::ifstream in(o.summaryJson);
        return nlohmann::json::parse(in, nullptr, false);
    }
    fs::path dir;
};

TEST_F(RunGameTest, HeadlessRunHoldingStillOnAnEmptyMapIsWonAndSummarised) {
    PlayOptions o;
    // With nobody to catch the runner, standing still lasts until the clock reaches zero, which
    // counts as a win.
    o.noChasers = true;
    nlohmann::json s = Run(o);
    ASSERT_FALSE(s.is_discarded());
    EXPECT_EQ(s["result"], "Clear!!");
    EXPECT_EQ(s["timeLeft"], 0.0);
    EXPECT_EQ(s["edition"], "Velda");
    // The start wait, the run, then the loop's grace time, in 1/60 s frames.
    const double seconds = GameController::kStartWaitSeconds + GameController::kRunSeconds +
                           HeadlessOptions{}.graceSeconds;
    // The tolerance of 5 frames, about 0.08 s, leaves room for rounding where the three stretches
    // of time meet.
    EXPECT_NEAR(s["frames"].get<int>(), seconds * 60, 5);
    EXPECT_EQ(s["labels"]["LabelTime"], "Time Left 0'00.0");
    EXPECT_EQ(s["labels"]["TextFinishMessage"], "Clear!!");
    ASSERT_TRUE(s["runner"].is_array());
    EXPECT_EQ(s["runner"].size(), 3u);
    EXPECT_EQ(s["hunters"], 0);
    // Standing still the whole run: 2 points a second for 90 s, all of it on the road.
    EXPECT_NEAR(s["score"].get<double>(), 2 * GameController::kRunSeconds, 0.5);
    EXPECT_EQ(s["runnerStatistics"]["onGround"], true);
    EXPECT_EQ(s["runnerStatistics"]["status"], "OnGround");
    EXPECT_NEAR(s["runnerStatistics"]["timeOnGround"].get<double>(), GameController::kRunSeconds,
                0.05);
    EXPECT_EQ(s["runnerStatistics"]["timeInAir"], 0.0);
}

TEST_F(RunGameTest, JapaneseRunShowsJapaneseLabels) {
    PlayOptions o;
    o.lang = "ja";
    o.noChasers = true;
    nlohmann::json s = Run(o);
    // The result in the summary stays in English whatever the language; only the labels are
    // translated.
    EXPECT_EQ(s["result"], "Clear!!");
    EXPECT_EQ(s["labels"]["LabelTime"], "残り時間 0'00.0");
    EXPECT_EQ(s["labels"]["TextFinishMessage"], "逃げ切り成功！");
}

TEST_F(RunGameTest, FrameLimitStopsEarlyWithNoResult) {
    PlayOptions o;
    // Ten frames are a sixth of a second, still within the start wait, so the clock shows its full
    // 1'30.0 and there is no result.
    o.frames = 10;
    nlohmann::json s = Run(o);
    EXPECT_EQ(s["result"], "none");
    EXPECT_EQ(s["frames"], 10);
    EXPECT_EQ(s["labels"]["LabelTime"], "Time Left 1'30.0");
}

TEST_F(RunGameTest, BadInputsFallBackAndTheRunStillEnds) {
    // The space after \x02 matters: a hex escape takes in every hex digit that follows it.
    std::ofstream(dir / "damaged.txt") << "\x01\x02 not a settings file";
    PlayOptions o;
    o.lang = "xx";
    o.prefs = (dir / "damaged.txt").string();
    o.frames = 5;
    nlohmann::json s = Run(o);
    EXPECT_EQ(s["frames"], 5);
    EXPECT_TRUE(Log::Contains("Unknown language \"xx\"; using English"));
    // Not a settings file of ours: left exactly as it was.
    EXPECT_TRUE(Log::Contains("not a Dash Off settings file"));
    EXPECT_FALSE(fs::exists(dir / "damaged.txt.damaged"));
    // Read in binary and compared whole, so a single changed or added byte would fail.
    std::ifstream kept(dir / "damaged.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}),
              "\x01\x02 not a settings file");
}

TEST_F(RunGameTest, ProductNameThatLooksLikeAPathStaysInsideTheDataFolder) {
    // Deep enough that a name that did escape would still land inside `dir`.
    const fs::path data = dir / "a" / "b" / "data";
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the setenv call that follows may invalidate the pointer from getenv.
    // Afterwards the pointer is only tested for null, to tell a variable that was unset from one
    // that was empty.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    PlayOptions o;
    o.headless = true;
    o.frames = 2;
    o.product = "../../../x";
    o.summaryJson = (dir / "summary.json").string();
    // The code is kept and checked later, so that the environment is put back before any check is
    // made.
    const int code = RunGame(o);
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(code, 0);
    // The two leading dots and every slash became underscores, while the later dots stayed:
    // "../../../x" turns into "___.._.._x", a single folder name.
    EXPECT_TRUE(fs::is_directory(data / "DashOff" / "___.._.._x"));
    // Taken as a path from data/DashOff, the name would climb through data and b up to a, and so
    // create a/x.
    EXPECT_FALSE(fs::exists(dir / "a" / "x"));
    EXPECT_EQ(std::distance(fs::directory_iterator(data / "DashOff"), fs::directory_iterator()), 1);
}

// The game's own settings file (no --prefs) that is no settings file is one of
// ours gone bad: it is kept aside and the next choices are saved again.
TEST_F(RunGameTest, OwnSettingsFileThatIsNoSettingsFileIsSetAsideAndSavesGoOn) {
    test::ScopedEnvironment env;
    env.Set("XDG_DATA_HOME", (dir / "data").c_str());
    // The folder comes from the product name with its spaces turned into underscores.
    const fs::path own = dir / "data" / "DashOff" / "Velda_Dash_Off" / "settings.txt";
    fs::create_directories(own.parent_path());
    // One wrong letter in the heading is enough for the whole file to be rejected, although the
    // line below it is well formed.
    std::ofstream(own) << "# Dash Off stored settingr v1\nstr_level=2\n";
    PlayOptions o;
    o.headless = true;
    o.frames = 2;
    o.product = "Velda Dash Off";
    Log::Clear();
    ASSERT_EQ(RunGame(o), 0);
    EXPECT_TRUE(Log::Contains("is damaged (not a Dash Off settings file)"));
    EXPECT_TRUE(fs::exists(own.string() + ".damaged"));
    // Setting the bad file aside must not change where settings are saved: the path is still the
    // original one.
    EXPECT_EQ(PlayerPrefs::path(), own.string());
    PlayerPrefs::SetString("str_level", "1");
    ASSERT_TRUE(PlayerPrefs::Save());
    // Loads from the file again, so the value checked next has been through the disk.
    PlayerPrefs::Load(own.string());
    EXPECT_EQ(PlayerPrefs::GetString("str_level"), "1");
    // PlayerPrefs is shared by the process, so later tests must not inherit this path and value.
    PlayerPrefs::Reset();
}

TEST_F(RunGameTest, SameSeedRepeatsTheRunAndAnotherSeedChangesIt) {
    // Returns a copy of the list, made before the summary it belongs to is destroyed. Thirty
    // frames suffice, as the crystals are in place by then.
    auto crystals = [&](uint64_t seed) {
        PlayOptions o;
        o.seed = seed;
        o.frames = 30;
        return Run(o)["crystals"];
    };
    nlohmann::json a = crystals(7), b = crystals(7), c = crystals(8);
    ASSERT_EQ(a.size(), 20u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(RunGameTest, MalformedInputScriptIsRefusedBeforeTheRunStarts) {
    // The times run 0, 2, 1, so the third line steps back, and that is the line the message must
    // name.
    std::ofstream(dir / "bad.txt") << "0 Vertical=1\n2 Jump=down\n1 Jump=up\n";
    PlayOptions o;
    // Run is not used here because it expects code 0, and a refused script gives 2.
    o.headless = true;
    o.input = (dir / "bad.txt").string();
    o.summaryJson = (dir / "summary.json").string();
    o.prefs = (dir / "settings.txt").string();
    Log::Clear();
    EXPECT_EQ(RunGame(o), 2);
    EXPECT_TRUE(Log::Contains("bad.txt\" refused: line 3: the time \"1\" comes before"));
    EXPECT_FALSE(fs::exists(dir / "summary.json"));  // no run, no summary
    EXPECT_FALSE(Log::Contains("Headless"));

    o.input = (dir / "absent.txt").string();
    EXPECT_EQ(RunGame(o), 2);
    EXPECT_TRUE(Log::Contains("absent.txt\" refused: the file cannot be opened"));
}

// The whole way round, headless, from a click script: the title's choices,
// START, a run to its end, back to the title by the finish panel, and START
// again into a second run that uses the stored choices.
TEST_F(RunGameTest, ClickScriptGoesFromTheTitleThroughARunBackAndIntoAnother) {
    // Both choices come before START at 1 s. The menu click at 96 s leaves room for the start wait
    // and the 90 s run, and START at 98 s begins the second run.
    std::ofstream(dir / "round.txt") << "0.5 click=ToggleNormal\n"
                                        "0.8 click=ToggleTiltOff\n"
                                        "1.0 click=ButtonStart\n"
                                        "96 click=ButtonMenu\n"
                                        "98 click=ButtonStart\n";
    PlayOptions o;
    o.scene = "Main";
    o.input = (dir / "round.txt").string();
    // 99 s in all, one second past the second START, so that run is still in its start wait when
    // the summary is written.
    o.frames = 99 * 60;
    Log::Clear();
    nlohmann::json s = Run(o);
    std::vector<std::string> flow;
    for (const std::string& line : Log::Lines()) {
        // Each line is cut at its first comma, or kept whole if it has none. A log line about an
        // input script line would also be collected and so break the comparison below.
        if (line.rfind("SceneController:", 0) == 0 || line.rfind("Input script line", 0) == 0)
            flow.push_back(line.substr(0, line.find(',')));
        // Won or lost, whichever the chasers make of a runner standing still.
        if (line.rfind("GameController: Clear!!", 0) == 0 ||
            line.rfind("GameController: Failed.", 0) == 0)
            flow.push_back("the run ends");
    }
    EXPECT_EQ(flow, (std::vector<std::string>{"SceneController: to \"Field\"", "the run ends",
                                              "SceneController: to \"Main\"",
                                              "SceneController: to \"Field\""}));
    std::ifstream prefs(dir / "settings.txt");
    const std::string stored{std::istreambuf_iterator<char>(prefs), {}};
    // ToggleNormal is stored as level 1 and ToggleTiltOff as tilt 1.
    EXPECT_NE(stored.find("str_level=1"), std::string::npos) << stored;
    EXPECT_NE(stored.find("str_tilt=1"), std::string::npos) << stored;
    EXPECT_EQ(s["result"], "none") << "the second run has just begun";
    // Level 1 has 10 * 1 + 10 = 20 chasers, which shows that the second run took the stored level.
    EXPECT_EQ(s["hunters"], 20);
    EXPECT_EQ(s["labels"]["LabelTime"], "Time Left 1'30.0");
}

}  // namespace
}  // namespace dash
