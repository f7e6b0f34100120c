// The loading scene as the game builds it, with either loading controller,
// on the shipped ad-unit table: the slider, the ad, then the title scene.
// The title is a stand-in here (the real one loads a city).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "ads/AdsSystem.h"
#include "ads/SimulatedAds.h"
#include "content/AdObjects.h"
#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AlertViewController.h"
#include "game/ads/QuarnAdInit.h"

namespace dash {
namespace {

// Runs each test once per loading controller. A test first changes `config`, then calls `Start()`,
// which hands those settings to the simulated ads, then `UntilTheSlider()`, so that its frame
// counts begin where the slider does. Time moves only through `Frames()`, at a fixed 1/60 second,
// which makes 60 frames one second in every count below.
class LoadingSceneTest : public ::testing::TestWithParam<LoadingController> {
protected:
    void SetUp() override {
        Log::Clear();
        Application::SetProductName("Velda Dash Off");
        Application::SetSystemLanguage(SystemLanguage::English);
        config.initDelay = 0.5;
        config.loadLatency = 1;
        config.loadJitter = 0;
    }
    // The language belongs to the application, not to the engine of one test, so the Japanese test
    // must not leave it changed.
    void TearDown() override { Application::SetSystemLanguage(SystemLanguage::English); }
    /// Builds "Loading" with the controller of the parameter, and a bare "Main".
    void Start(bool childMode = false) {
        // The provider goes in before the scene loads, so the scene's ad objects find it from
        // their first frame. The ads system owns it; `sim` only points at it.
        engine.System<ads::AdsSystem>().SetProvider(std::make_unique<ads::SimulatedAds>(config, 3));
        sim = engine.System<ads::AdsSystem>().ProviderAs<ads::SimulatedAds>();
        SceneManager::RegisterBuilder("Main", [](Scene& s) { s.CreateObject("Title"); });
        // The builder runs after `Start()` has registered it, so `childMode` is captured by value.
        // The flag is set inside the builder, once the objects exist and before a frame has run.
        SceneManager::RegisterBuilder("Loading", [childMode](Scene& s) {
            BuildLoadingScene(s, GetParam());
            for (auto& o : s.objects())
                if (auto* init = o->GetComponent<QuarnAdInit>()) init->isChildMode = childMode;
        });
        SceneManager::LoadScene("Loading");
        engine.ProcessLoads();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60);
    }
    // Rounded, not truncated, so a product just under a whole number does not lose a frame; 8
    // seconds are 480 frames.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
    std::string ActiveScene() { return SceneManager::GetActiveScene()->name(); }
    /// Frames until `done` holds (at most `seconds`); how many it took, or -1.
    int FramesUntil(const std::function<bool()>& done, double seconds = 10) {
        // The check comes before the frame: 0 means `done` held already, and the default 10
        // seconds allow checks after 0 to 600 frames. A timeout's -1 also fails the EXPECT_NEAR
        // checks on the count.
        for (int i = 0; i <= std::lround(seconds * 60); ++i) {
            if (done()) return i;
            Frames(1);
        }
        return -1;
    }
    /// Frames until the line of the slider's start has come.
    void UntilTheSlider() {
        const char* line = Interstitial() ? "QuarnAdLoading: ShowLoadingSlider called."
                                          : "QuarnLoadingOpenAd: ShowLoadingSlider called.";
        // A failed ASSERT leaves only this helper, not the test that called it. The log was
        // cleared in `SetUp()`, so the line can't come from an earlier test.
        ASSERT_GE(FramesUntil([line] { return Log::Contains(line); }), 0) << line;
    }
    bool Interstitial() const { return GetParam() == LoadingController::Interstitial; }
    /// The slider of the loading scene's alert view (while the scene is there).
    float SliderValue() {
        // The view goes with the loading scene; -1 then fails any check for a filled slider.
        auto* view = FindObjectOfType<AlertViewController>();
        return view ? view->sliderLoading->value() : -1;
    }

    Engine engine;
    ads::SimulatedAdsConfig config;
    // Null until `Start()`, so tests use it only afterwards.
    ads::SimulatedAds* sim = nullptr;
};

TEST_P(LoadingSceneTest, ALoadedAdFollowsTheSliderAndTheTitleFollowsTheAd) {
    config.showSeconds = 4;
    Start();
    UntilTheSlider();
    EXPECT_TRUE(
        Log::Contains(Interstitial() ? "Loading Interstitial ad loaded." : "App Open ad loaded."));
    // This pointer is good only while the loading scene lives: its last use comes before the wait
    // for "Main".
    auto* view = FindObjectOfType<AlertViewController>();
    ASSERT_NE(view, nullptr);
    Frames(1);
    EXPECT_FALSE(view->buttonOk->gameObject().activeSelf()) << "OK stays hidden";
    // Two seconds are 120 frames; 122 give or take 2 accepts 120 to 124.
    int slider = FramesUntil([&] { return sim->showing() != 0; });
    EXPECT_NEAR(slider, 122, 2) << "about two seconds of slider, then the ad";
    EXPECT_GE(SliderValue(), 2.0f);
    EXPECT_FALSE(view->buttonOk->gameObject().activeSelf());
    // Counted from the frame the ad was seen showing: 4 seconds are 240 frames, so 238 to 242
    // pass.
    int shown = FramesUntil([&] { return ActiveScene() == "Main"; });
    EXPECT_NEAR(shown, 4 * 60, 2) << "the title waits for the ad to close";
    if (Interstitial()) {
        EXPECT_TRUE(Log::Contains("Loading Interstitial ad closed."));
        EXPECT_TRUE(Log::Contains("QuarnAdLoading:Destroy interstitial"));
        EXPECT_TRUE(Application::activityIndicatorShown()) << "the busy indicator of the switch";
    } else {
        EXPECT_TRUE(Log::Contains("Destroy AppOpenAd")) << "as the loading scene goes";
    }
    EXPECT_EQ(sim->liveAds(), 0);
    // The survivors came along: the title has the ads ready.
    ASSERT_TRUE(QuarnAdInit::instance);
    // Looked up with "Main" active, so finding them shows they outlived the loading scene.
    EXPECT_NE(Find("QuarnOpenAd"), nullptr);
    EXPECT_NE(Find("QuarnAdBanner"), nullptr);
}

TEST_P(LoadingSceneTest, AFailedLoadStillRunsTheSliderThenGoesOnWithoutAnAd) {
    // No request is filled, and with a single message in the list the logged error is known
    // exactly.
    config.fillRate = 0;
    config.errorMessages = {"No fill."};
    Start();
    UntilTheSlider();
    EXPECT_TRUE(Log::Contains(Interstitial()
                                  ? "Loading Interstitial ad failed to load with error: No fill."
                                  : "App open ad failed to load with error: No fill."));
    // The same 122 frames as with an ad: the failure neither shortens the slider nor adds a wait
    // after it.
    int slider = FramesUntil([&] { return ActiveScene() == "Main"; });
    EXPECT_NEAR(slider, 122, 2);
    EXPECT_EQ(sim->showing(), 0u);
}

TEST_P(LoadingSceneTest, AnAdThatCanNoLongerBeShownWhenTheSliderIsFullGoesOnAtOnce) {
    config.expiry = 1;  // gone before the slider's two seconds are over
    Start();
    UntilTheSlider();
    int slider = FramesUntil([&] { return ActiveScene() == "Main"; });
    EXPECT_NEAR(slider, 122, 2);
    EXPECT_EQ(sim->showing(), 0u);
}

TEST_P(LoadingSceneTest, ChildModeShowsTheInterstitialButNoAppOpenAd) {
    Start(true);
    UntilTheSlider();
    if (Interstitial()) {
        // Child mode does not stop the loading interstitial.
        EXPECT_TRUE(Log::Contains("Loading Interstitial ad loaded."));
        // Three seconds leave room for the slider's two before the ad must show.
        EXPECT_GE(FramesUntil([&] { return sim->showing() != 0; }, 3), 0);
    } else {
        // Exactly one line: the skip is reported once, not on every frame.
        EXPECT_EQ(Log::Count("QuarnOpenAd: Childmode in Android, so skip loading"), 1);
        EXPECT_FALSE(Log::Contains("QuarnLoadingOpenAd: Loading Ad"));
        int slider = FramesUntil([&] { return ActiveScene() == "Main"; });
        EXPECT_NEAR(slider, 122, 2) << "the slider only, then the title";
        EXPECT_EQ(sim->showing(), 0u);
    }
}

TEST_P(LoadingSceneTest, TheLinesComeInTheirOrderWithTheirPrefixes) {
    Start();
    Seconds(8);
    // Only the two "checked" lines share this prefix; the final "Loading Ad" line carries the
    // loading controller's own.
    const char* prefix = Interstitial() ? "QuarnInterstitial: " : "QuarnOpenAd: ";
    std::vector<std::string> expected = {
        "QuarnAdInit: RequestConfiguration is initialized. childMode: False, testMode:False",
        "QuarnAdInit: AdMobIDs Loaded: 4",
        "QuarnATT: ATT is skipped(android).",
        std::string(prefix) + "ATT status checked",
        "QuarnAdInit: AdMob SDK Initialization complete.",
        std::string(prefix) + "AdMob SDK init checked",
        Interstitial() ? "QuarnAdLoading: Loading Ad" : "QuarnLoadingOpenAd: Loading Ad",
    };
    // Matches in order but lets other lines come between: `at` moves on only when the line it
    // waits for appears. If it stops at 4, the first four were found and the "Initialization
    // complete" line did not follow them.
    size_t at = 0;
    for (const std::string& line : Log::Lines())
        if (at < expected.size() && line == expected[at]) ++at;
    EXPECT_EQ(at, expected.size())
        << "missing or out of order: " << expected[std::min(at, expected.size() - 1)];
}

TEST_P(LoadingSceneTest, JapaneseDevicesSeeTheTitleTranslated) {
    // Replaces the English of `SetUp()` before the scene is built.
    Application::SetSystemLanguage(SystemLanguage::Japanese);
    Start();
    Frames(1);
    auto* title = Find("TextTitle")->GetComponent<Text>();
    EXPECT_EQ(title->text, "ヴェルダでかけっぴ");
}

// The last argument names the two runs; googletest needs such names unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Controllers, LoadingSceneTest,
                         ::testing::Values(LoadingController::Interstitial,
                                           LoadingController::OpenAd),
                         [](const auto& info) {
                             return info.param == LoadingController::Interstitial ? "Interstitial"
                                                                                  : "OpenAd";
                         });

// A plain TEST: the cases above choose their controller by parameter, so none of them would notice
// a changed default.
TEST(LoadingSceneBuildTest, TheBuildPutsTheInterstitialControllerInByDefault) {
    EXPECT_EQ(BuiltLoadingController(), LoadingController::Interstitial);
}

}  // namespace
}  // namespace dash
