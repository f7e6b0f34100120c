// The fault run: a thousand short app runs, each with its own random ads
// (fills and failures, slow answers, answers from another thread, expiry,
// clicks) and its own random order of moves to the background and back,
// finishes that ask for the interstitial, banner messages, closes and scene
// switches, over the game's ad objects (the real loading scene, the title's
// and the run's ad objects without their cities). Nothing may crash, no
// handler may run off the frame loop, and the game's frames never wait for
// an answer.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <string_view>
#include <thread>

#include "ads/AdsSystem.h"
#include "ads/SimulatedAds.h"
#include "content/AdObjects.h"
#include "content/UiBuilder.h"
#include "engine/core/AppFocus.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/ads/AdLog.h"
#include "game/ads/AlertViewController.h"
#include "game/ads/QuarnAdBanner.h"
#include "game/ads/QuarnAdInit.h"

namespace dash {
namespace {

constexpr int kRuns = 1000;
constexpr int kFrames = 600;  // of 1/20 s: half a minute of game time each
constexpr double kFrame = 1.0 / 20;

/// Every line an ad component may write, whole or by its start.
bool KnownAdLine(std::string_view line) {
    static const std::vector<std::string_view> whole = {
        "QuarnATT is not found.",
        "QuarnATT: ATT is skipped(android).",
        "QuarnAdInit: AdMob SDK Initialization complete.",
        "QuarnAdInit: Set Ad Volume to 0.4f.",
        "QuarnAdBanner: ATT status checked",
        "QuarnAdBanner: AdMob SDK init checked",
        "QuarnInterstitial: ATT status checked",
        "QuarnInterstitial: AdMob SDK init checked",
        "QuarnOpenAd: ATT status checked",
        "QuarnOpenAd: AdMob SDK init checked",
        "QuarnAdBanner: Loading Ad",
        "QuarnAdBanner: Show",
        "QuarnAdBanner: Hide",
        "QuarnAdBanner is already existed.",
        "QuarnAdBanner:Destroy bannerView",
        "Banner ad clicked.",
        "QuarnInterstitial: Loading Ad",
        "Interstitial ad loaded.",
        "Interstitial ad failed to load.",
        "QuarnInterstitial: ShowLoadingSlider called.",
        "QuarnInterstitial: show interstitial",
        "QuarnInterstitial: canShowAd failed. Reload it",
        "QuarnInterstitial: not yet loaded.",
        "QuarnInterstitial:Destroy interstitial",
        "QuarnAdLoading: Loading Ad",
        "Loading Interstitial ad loaded.",
        "Loading Interstitial ad closed.",
        "Loading Interstitial ad failed to load.",
        "QuarnAdLoading: ShowLoadingSlider called.",
        "QuarnAdLoading:Destroy interstitial",
        "ShowAppOpenAd is called",
        "QuarnOpenAd: Loading Ad",
        "App Open ad loaded.",
        "App open ad failed to load.",
        "OpenAd loaded. but in background, so destroy it.",
        "Destroy AppOpenAd",
        "QuarnOpenAd: Childmode in Android, so skip loading",
        "QuarnLoadingOpenAd: Loading Ad",
        "QuarnLoadingOpenAd: ShowLoadingSlider called.",
        "App State is Background",
        "App State is Foreground"};
    static const std::vector<std::string_view> starts = {
        "Interstitial ad failed to load with error: ",
        "Loading Interstitial ad failed to load with error: ",
        "App open ad failed to load with error: ",
        "QuarnAdInit: AdMobIDs Loaded: 4",
        "QuarnAdInit: RequestConfiguration is initialized. childMode: ",
        "QuarnInterstitial: skip 3 times."};
    for (std::string_view w : whole)
        if (line == w) return true;
    for (std::string_view s : starts)
        if (line.starts_with(s)) return true;
    return false;
}

struct Run {
    explicit Run(uint64_t seed) : rng(seed) {}
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    bool Chance(double p) { return Uniform(0, 1) < p; }
    std::mt19937_64 rng;
};

ads::SimulatedAdsConfig RandomAds(Run& r, bool stalled) {
    ads::SimulatedAdsConfig c;
    const double fills[] = {0, 0.3, 0.7, 1};
    c.fillRate = fills[std::uniform_int_distribution<int>(0, 3)(r.rng)];
    c.emptyRate = r.Uniform(0, 1);
    c.errorMessages = {"No fill.", "Network error.", "Internal error."};
    c.initDelay = r.Uniform(0, 3);
    c.loadLatency = r.Uniform(0, 8);
    c.loadJitter = r.Uniform(0, 5);
    c.expiry = r.Chance(0.5) ? 0 : r.Uniform(1, 20);
    c.showSeconds = r.Uniform(0.5, 6);
    c.closeButtonSeconds = r.Uniform(0, 3);
    c.clickThrough = r.Chance(0.5) ? 0 : r.Uniform(0, 1);
    c.awaySeconds = r.Uniform(0, 4);
    c.workerThread = stalled || r.Chance(0.5);
    // Slow answers: up to a fifth of a real millisecond each (a run's frames take
    // about one), or (stalled) far longer than the run.
    c.workerDelay = stalled ? 10 : r.Uniform(0, 0.0002);
    return c;
}

void TitleScene(Scene& s) {
    AddAdBootstrap(s, false);
    AddAdBanner(s);
}

void RunScene(Scene& s) {
    AddAdBootstrap(s, false);
    AddInterstitial(s);
    GameObject* canvas = ui::AddCanvas(s, "Canvas");
    AddAlertView(s, canvas, "AlertView", {0, 0}, "");
}

struct Played {
    int frames = 0;
    bool worker = false;
};

/// One app run.
Played PlayOne(uint64_t seed, bool stalled, std::vector<std::string>& faults) {
    Run r(seed);
    Engine engine({.seed = seed});
    Application::SetProductName("Velda Dash Off");
    const ads::SimulatedAdsConfig config = RandomAds(r, stalled);
    auto provider = std::make_unique<ads::SimulatedAds>(config, seed);
    ads::SimulatedAds& sim = *provider;
    sim.SetWindowed(r.Chance(0.3));
    engine.System<ads::AdsSystem>().SetProvider(std::move(provider));
    const LoadingController controller =
        r.Chance(0.5) ? LoadingController::Interstitial : LoadingController::OpenAd;
    const bool childMode = r.Chance(0.25);
    SceneManager::RegisterBuilder("Loading", [=](Scene& s) {
        BuildLoadingScene(s, controller);
        for (auto& o : s.objects())
            if (auto* init = o->GetComponent<QuarnAdInit>()) init->isChildMode = childMode;
    });
    SceneManager::RegisterBuilder("Main", TitleScene);
    SceneManager::RegisterBuilder("Run", RunScene);
    SceneManager::LoadScene("Loading");
    engine.ProcessLoads();

    int frames = 0;
    for (; frames < kFrames; ++frames) {
        const std::string scene = SceneManager::GetActiveScene()->name();
        if (r.Chance(0.02)) AppFocus::Set(!AppFocus::inForeground());
        if (scene == "Main" && r.Chance(0.03)) SceneManager::LoadScene("Run");
        if (scene == "Run") {
            if (r.Chance(0.02)) SceneManager::LoadScene(r.Chance(0.5) ? "Main" : "Run");
            if (r.Chance(0.02))
                if (GameObject* o = Find("QuarnInterstitial"))
                    o->SendMessage(
                        "ShowLoadingSlider",
                        Handle<AlertViewController>(FindObjectOfType<AlertViewController>()));
            if (r.Chance(0.005))
                if (auto* view = FindObjectOfType<AlertViewController>()) view->DoButtonOkPressed();
        }
        if (r.Chance(0.02))
            if (GameObject* banner = Find("QuarnAdBanner"))
                banner->SendMessage(r.Chance(0.5) ? "Show" : "Hide");
        if (r.Chance(0.01))
            if (QuarnAdBanner* banner = QuarnAdBanner::instance.Get();
                banner && banner->bannerView())
                sim.ClickBanner(banner->bannerView()->id());
        if (r.Chance(0.01))
            if (GameObject* o = Find("QuarnOpenAd")) o->SendMessage("DestroyAppOpenAd");
        if (r.Chance(0.03)) sim.CloseFullScreen();
        if (r.Chance(0.01)) sim.ClickFullScreen();
        engine.RunFrame(kFrame);
        // Frames here take a microsecond: now and then a worker run lets real
        // time pass as a phone's frames would, so that slow answers do come.
        if (config.workerThread && !stalled && frames % 10 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }

    const auto& deliveries = engine.System<ads::AdsSystem>().deliveries();
    if (deliveries.offFrameLoop != 0)
        faults.push_back("run " + std::to_string(seed) + ": " +
                         std::to_string(deliveries.offFrameLoop) + " handlers off the frame loop");
    // The interstitial of the run, the app-open ad and one loading in between
    // (answers still on their way from a worker thread would count too).
    if (!config.workerThread && sim.liveAds() > 3)
        faults.push_back("run " + std::to_string(seed) + ": " + std::to_string(sim.liveAds()) +
                         " ads held");
    for (const auto& [line, count] : AdLogBook::Counts())
        if (!KnownAdLine(line))
            faults.push_back("run " + std::to_string(seed) + ": \"" + line + "\"");
    for (const std::string& line : Log::Lines())
        if (line.starts_with("StartSequence:") || line.starts_with("Sequence ended"))
            faults.push_back("run " + std::to_string(seed) + ": \"" + line + "\"");
    return {frames, config.workerThread};
}

TEST(AdFaultRunTest, AThousandRandomRunsNeverCrashNeverCallOffTheFrameLoopAndNeverWait) {
    std::vector<std::string> faults;
    int stalledRuns = 0, frameRuns = 0, reachedTitle = 0, workerReady = 0;
    for (int i = 0; i < kRuns; ++i) {
        Log::Clear();
        // One run in ten has its answers held on the provider's thread for 10 s:
        // the frames go on without them, far quicker than the answers come.
        const bool stalled = i % 10 == 9;
        const auto began = std::chrono::steady_clock::now();
        const Played played = PlayOne(static_cast<uint64_t>(i), stalled, faults);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        EXPECT_EQ(played.frames, kFrames);
        const bool ready = Log::Contains("QuarnAdInit: AdMob SDK Initialization complete.");
        if (stalled) {
            ++stalledRuns;
            EXPECT_LT(seconds, 5.0) << "run " << i << " waited for an answer held back 10 s";
            EXPECT_FALSE(ready) << "run " << i << ": the held answer came";
        } else if (played.worker) {
            workerReady += ready;
        } else {
            ++frameRuns;
            reachedTitle += Log::Contains("QuarnAdBanner is already existed.");
        }
        if (faults.size() > 20) break;
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
    EXPECT_EQ(stalledRuns, kRuns / 10);
    // The runs get somewhere: most leave the loading scene for the title, and
    // answers from the worker threads arrive while frames run.
    EXPECT_GT(reachedTitle, frameRuns * 3 / 4);
    EXPECT_GT(workerReady, (kRuns - stalledRuns - frameRuns) / 2);
}

}  // namespace
}  // namespace dash
