// Runs with ads: the loading scene from the command line, the summary's scene
// and ad lines, --ads and --safe-area.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/CommandLine.h"
#include "app/RunGame.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/VirtualDisplay.h"

namespace dash {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder, named after the test and the process id, and keeps
// both the settings file and the summary inside it. A test builds its options with Options, plays
// them with RunGame and reads the outcome back with Summary or from the log.
class AdRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("dash_adrun_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        // A process id can come round again, so files left by a run that broke off are removed
        // before the folder is made.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The log outlives a single test in this process, so without this the counts and searches
        // below could see lines from an earlier one.
        Log::Clear();
    }
    void TearDown() override { fs::remove_all(dir); }

    PlayOptions Options(const char* scene, int frames) {
        PlayOptions o;
        o.headless = true;
        o.scene = scene;
        o.frames = frames;
        o.prefs = (dir / "settings.txt").string();
        o.summaryJson = (dir / "summary.json").string();
        return o;
    }
    // Parsing with exceptions off turns an absent or broken summary into a discarded value, which
    // a test can check with is_discarded instead of ending in a throw.
    nlohmann::json Summary(const PlayOptions& o) {
        std::ifstream in(o.summaryJson);
        return nlohmann::json::parse(in, nullptr, false);
    }
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is handed to a run.
    std::string WriteAds(const std::string& text) {
        std::string path = (dir / "ads.txt").string();
        std::ofstream(path) << text;
        return path;
    }
    fs::path dir;
};

TEST_F(AdRunTest, AHeadlessRunFromTheLoadingSceneReachesTheTitleAndCountsTheAdLines) {
    // At the default step of 1/60 s, 600 frames are ten seconds: time for the ad to load, show and
    // close itself, and for the title to follow.
    PlayOptions o = Options("Loading", 600);
    ASSERT_EQ(RunGame(o), 0);
    nlohmann::json s = Summary(o);
    ASSERT_FALSE(s.is_discarded());
    EXPECT_EQ(s["scene"], "Main");
    const nlohmann::json& ads = s["ads"];
    EXPECT_EQ(ads["QuarnAdInit: AdMob SDK Initialization complete."], 1);
    EXPECT_EQ(ads["QuarnAdInit: AdMobIDs Loaded: 4"], 1);
    EXPECT_EQ(ads["Loading Interstitial ad loaded."], 1);
    EXPECT_EQ(ads["Loading Interstitial ad closed."], 1);
    // The title's copies gave way to the loading scene's.
    EXPECT_EQ(ads["QuarnAdBanner is already existed."], 1);
    EXPECT_EQ(ads["QuarnAdBanner: Show"], 1);
    // On a const json, operator[] needs the key to exist, so absence has to be asked with
    // contains.
    EXPECT_FALSE(ads.contains("QuarnATT is not found."));
}

TEST_F(AdRunTest, FourRunsFromTheLoadingSceneShowTheInterstitialAtTheFourthFinish) {
    // Times are in seconds. With no chasers a run lasts its full 90 s, so the first three menu
    // clicks come 95 s after their START. The fourth waits 101 s (304 to 405) because the
    // interstitial covers the finish first.
    std::string script = (dir / "four.txt").string();
    // The title after the loading scene's ad, four runs, back to the title after
    // each, the last one a little after its interstitial has closed itself.
    std::ofstream(script) << "10  click=ButtonStart\n105 click=ButtonMenu\n"
                             "108 click=ButtonStart\n203 click=ButtonMenu\n"
                             "206 click=ButtonStart\n301 click=ButtonMenu\n"
                             "304 click=ButtonStart\n405 click=ButtonMenu\n";
    // 25000 frames are about 416 s, enough to get past the last click at 405 s.
    PlayOptions o = Options("Loading", 25000);
    o.input = script;
    o.noChasers = true;
    ASSERT_EQ(RunGame(o), 0);
    nlohmann::json s = Summary(o);
    EXPECT_EQ(s["scene"], "Main");
    const nlohmann::json& ads = s["ads"];
    // Each finish asks for the interstitial: the first three requests are skipped and the fourth
    // shows it, so 4 calls split into 3 skips and 1 show.
    EXPECT_EQ(ads["QuarnInterstitial: ShowLoadingSlider called."], 4);
    EXPECT_EQ(ads["QuarnInterstitial: skip 3 times."], 3);
    EXPECT_EQ(ads["QuarnInterstitial: show interstitial"], 1);
    // Hidden for each run, shown at its finish and back at the title.
    EXPECT_EQ(ads["QuarnAdBanner: Hide"], 4);
    // Four finishes plus five arrivals at the title, the first from the loading scene and one
    // after each run. The same five arrivals give the count on the next line.
    EXPECT_EQ(ads["QuarnAdBanner: Show"], 4 + 5);
    EXPECT_EQ(ads["QuarnAdBanner is already existed."], 5);
    EXPECT_EQ(Log::Count("SimulatedAds: a test interstitial on the screen"), 2)
        << "the loading scene's and the fourth finish's";
    EXPECT_EQ(Log::Count("SimulatedAds: the test ad closed"), 2);
}

TEST_F(AdRunTest, TheSameSeedGivesTheSameAdsAndTheAdsFileIsTaken) {
    PlayOptions o = Options("Loading", 400);
    // A fill rate of 0 leaves no ad to serve, and the one error listed is the text expected in the
    // failure line.
    o.ads = WriteAds("fill_rate=0\nerrors=Network error.\n");
    ASSERT_EQ(RunGame(o), 0);
    nlohmann::json first = Summary(o);
    EXPECT_EQ(first["ads"]["Loading Interstitial ad failed to load with error: Network error."], 1);
    EXPECT_EQ(first["scene"], "Main") << "no ad, the title all the same";
    // The second run overwrites summary.json, so the first summary is already held in memory. The
    // log is not cleared in between, so equal counts also mean that each summary covers just its
    // own run.
    ASSERT_EQ(RunGame(o), 0);
    EXPECT_EQ(Summary(o)["ads"], first["ads"]);
}

TEST_F(AdRunTest, AWrongAdsFileStopsTheRunBeforeItStarts) {
    PlayOptions o = Options("Loading", 10);
    o.ads = WriteAds("fill_rate=0.5\ncolour=blue\n");
    EXPECT_EQ(RunGame(o), 2);
    EXPECT_TRUE(Log::Contains("Ads settings refused: "));
    EXPECT_TRUE(Log::Contains("ads.txt: line 2: unknown key \"colour\""));
    o.ads = (dir / "missing.txt").string();
    EXPECT_EQ(RunGame(o), 2);
    EXPECT_TRUE(Log::Contains("missing.txt is missing"));
}

TEST_F(AdRunTest, AFieldRunStartsTheAdsWithoutAGateAndNamesItsScene) {
    PlayOptions o = Options("Field", 90);
    o.noChasers = true;
    ASSERT_EQ(RunGame(o), 0);
    nlohmann::json s = Summary(o);
    EXPECT_EQ(s["scene"], "Field");
    EXPECT_EQ(s["ads"]["QuarnATT is not found."], 1);
    EXPECT_EQ(s["ads"]["QuarnInterstitial: Loading Ad"], 1);
}

TEST_F(AdRunTest, TheSafeAreaOptionCutsTheScreensEdges) {
    PlayOptions o = Options("Field", 2);
    o.noChasers = true;
    // The order is left, top, right, bottom. The rectangle's origin is at the bottom left, so y is
    // the bottom inset, 30, and not the top one; the width loses 10 + 20 and the height 100 + 30.
    o.safeArea = std::array<int, 4>{10, 100, 20, 30};
    ASSERT_EQ(RunGame(o), 0);
    ScreenRect r = Screen::safeArea();  // as the run left it
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(r.y, 30);
    EXPECT_FLOAT_EQ(r.width, 1280 - 30);
    EXPECT_FLOAT_EQ(r.height, 720 - 130);
    // 700 + 600 is more than the 1280 pixels of width, so the insets are dropped with a log line
    // and the run goes on. The full width afterwards also shows that the first run's insets did
    // not stay behind.
    o.safeArea = std::array<int, 4>{700, 0, 600, 0};
    ASSERT_EQ(RunGame(o), 0);
    EXPECT_TRUE(
        Log::Contains("--safe-area 700,0,600,0 leaves nothing of the 1280x720 screen; ignored"));
    EXPECT_FLOAT_EQ(Screen::safeArea().width, 1280);
}

TEST_F(AdRunTest, InAWindowTheLoadingScenesAdWaitsForItsCloseButton) {
    VirtualDisplay xvfb;
    if (std::string why; !xvfb.Start(why)) GTEST_SKIP() << "No X server: " << why;
    // With no scene named, a windowed run begins at the loading scene.
    PlayOptions o = Options("", 600);
    o.headless = false;
    // A screenshot's run is of fixed frames, however slowly they are drawn.
    o.screenshot = (dir / "shot.png").string();
    o.screenshotFrame = 600;
    ASSERT_EQ(RunGame(o), 0);
    nlohmann::json s = Summary(o);
    EXPECT_EQ(s["scene"], "Loading") << "ten seconds on: nobody closed the ad";
    EXPECT_EQ(s["ads"]["Loading Interstitial ad loaded."], 1);
    EXPECT_FALSE(s["ads"].contains("Loading Interstitial ad closed."));
}

TEST(AdCommandLineTest, SafeAreaIsFourWholeNumbersOfPixels) {
    // Builds argv from named strings because the parser takes writable char pointers. Any exit
    // code, even 0, comes back as an empty optional, so a value here means the option was
    // accepted.
    auto parse = [](const std::string& value, std::string& err) {
        std::string a0 = "dashoff", a1 = "--safe-area", a2 = value;
        char* argv[] = {a0.data(), a1.data(), a2.data()};
        PlayOptions o;
        std::ostringstream out, e;
        auto code = ParseCommandLine(3, argv, o, out, e);
        err = e.str();
        return code ? std::optional<std::array<int, 4>>() : o.safeArea;
    };
    std::string err;
    auto insets = parse("0,100,0,0", err);
    ASSERT_TRUE(insets.has_value()) << err;
    EXPECT_EQ(*insets, (std::array<int, 4>{0, 100, 0, 0}));
    EXPECT_EQ(parse("8192,0,0,8192", err), (std::array<int, 4>{8192, 0, 0, 8192}));
    // Wrong counts, letters, a sign, a fraction, an empty field, a leading space and one pixel
    // past the limit all get the same message. 8192 itself was accepted above.
    for (const char* bad : {"1,2,3", "1,2,3,4,5", "a,b,c,d", "-1,0,0,0", "8193,0,0,0", "1,,2,3",
                            "1.5,0,0,0", " 1,0,0,0", ""}) {
        EXPECT_FALSE(parse(bad, err).has_value()) << bad;
        EXPECT_EQ(err, "--safe-area must be L,T,R,B, four whole numbers of pixels from 0 to 8192\n")
            << bad;
    }
}

// The second argument tells whether there is a window. It decides only when no scene was named; a
// named one wins either way.
TEST(AdCommandLineTest, AWindowStartsAtTheLoadingSceneAndHeadlessRunsPlay) {
    PlayOptions o;
    EXPECT_EQ(FirstScene(o, true), "Loading");
    EXPECT_EQ(FirstScene(o, false), "Field");
    o.scene = "Main";
    EXPECT_EQ(FirstScene(o, true), "Main");
    EXPECT_EQ(FirstScene(o, false), "Main");
}

}  // namespace
}  // namespace dash
