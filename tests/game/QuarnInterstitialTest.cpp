/*
 * Follows the interstitial from its load to the finish of a run: a finish is counted, skipped
 * while the count is within the limit, and otherwise fills a slider for about two seconds before
 * the ad shows. Title comes first in the tests and Run brings in a new interstitial that loads its
 * own ad, while the finish count lives on across scenes. Finish sends the request by message, as
 * the panel would. Tests therefore wait for a held ad before they call it, unless its absence is
 * the point.
 */
#include "AdFixture.h"
#include "engine/core/AppFocus.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AlertViewController.h"
#include "game/ads/QuarnInterstitial.h"
#include "game/ads/QuarnOpenAd.h"

namespace dash {
namespace {

/// A title scene and a run scene as the game has them, without the city:
/// the run has the interstitial and an alert view the finish panel would show.
class InterstitialTest : public test::AdTest {
protected:
    void Title() {
        Load("Title", [](Scene& s) { AddAdBootstrap(s, true); });
        Frames(1);
    }
    void Run() {
        Load("Run", [](Scene& s) {
            // After Title the init of that scene is still alive, so the one added here gives way.
            AddAdBootstrap(s, false);
            AddInterstitial(s);
            GameObject* canvas = s.CreateObject("Canvas");
            canvas->AddComponent<RectTransform>();
            AddAlertView(s, canvas, "AlertView", {0, 0}, "");
        });
        Frames(1);
    }
    QuarnInterstitial& interstitial() {
        // Dereferenced without a check, so it may be called only while the run scene is loaded.
        return *Find("QuarnInterstitial")->GetComponent<QuarnInterstitial>();
    }
    AlertViewController& alert() { return *FindObjectOfType<AlertViewController>(); }
    /// What the finish panel does.
    void Finish() {
        // Object and method are found by name, so renaming either shows up when the test runs, not
        // when it compiles.
        Find("QuarnInterstitial")
            ->SendMessage("ShowLoadingSlider", Handle<AlertViewController>(&alert()));
    }
    bool Loaded() {
        // Asks for both, as the log line could belong to an ad that has since been shown or
        // destroyed.
        return Log::Contains("Interstitial ad loaded.") && interstitial().holdsInterstitial();
    }
};

TEST_F(InterstitialTest, TheFirstThreeFinishesOfAnAppRunAreSkippedAcrossTitleAndRuns) {
    Title();
    ASSERT_TRUE(RunUntil(Ready));
    for (int run = 1; run <= 4; ++run) {
        Run();
        // Waits for an ad in every round, so that a skipped finish is due to the count and not to
        // an ad that had not arrived.
        ASSERT_TRUE(RunUntil([&] { return interstitial().holdsInterstitial(); })) << run;
        Log::Clear();
        Finish();
        // The count rises on every finish, shown or skipped, and survives the scene changes. With
        // the limit at 3, runs 1 to 3 are skipped and run 4, with a count of 4, is the first to
        // show.
        EXPECT_EQ(QuarnInterstitial::preCount(), run);
        EXPECT_EQ(Log::Lines().front(), "QuarnInterstitial: ShowLoadingSlider called.");
        if (run <= 3) {
            // The line names the limit, not the count; the alert view is left alone.
            EXPECT_EQ(Log::Lines().at(1), "QuarnInterstitial: skip 3 times.") << run;
            EXPECT_TRUE(alert().buttonOk->gameObject().activeSelf());
            // Longer than the two seconds of the slider, so an ad that was merely delayed would be
            // caught.
            Seconds(3);
            EXPECT_EQ(sim->showing(), 0u) << run;
            EXPECT_EQ(alert().sliderLoading->value(), 0);
        } else {
            EXPECT_EQ(Log::Lines().at(1), "QuarnInterstitial: show interstitial");
            Frames(1);
            EXPECT_FALSE(alert().buttonOk->gameObject().activeSelf()) << "hidden while it fills";
            EXPECT_EQ(sim->showing(), 0u) << "not before the slider is full";
            ASSERT_TRUE(RunUntil([&] { return sim->showing() != 0; }, 3));
            EXPECT_GE(alert().sliderLoading->value(), 2.0f);
            EXPECT_TRUE(alert().buttonOk->gameObject().activeSelf()) << "back for after the ad";
        }
        Title();
    }
}

TEST_F(InterstitialTest, TheSliderFillsWithTheFramesTimeStepsAndTheAdFollowsAFrameAfterTwoSeconds) {
    Title();
    ASSERT_TRUE(RunUntil(Ready));
    Run();
    ASSERT_TRUE(RunUntil([&] { return interstitial().holdsInterstitial(); }));
    // With a limit of 0 the first finish, which makes the count at least 1, already goes through
    // to the ad.
    interstitial().MaxPreCount = 0;
    Finish();
    // The slider counts in float steps of 1/60 s, one at the request and
    // one a frame, up to the first sum at or over 2.
    float sum = 0;
    int steps = 0;
    // Repeats the component's float additions instead of assuming 120 steps: 1/60 is rounded, so
    // the sum after 120 steps may fall just short of 2 and need one more.
    while (sum < 2.0f) {
        sum += 1.0f / 60;
        ++steps;
    }
    int full = -1, okBack = -1, shown = -1;
    float last = 0;
    // Ends at the frame in which the ad shows; 300 frames are a limit so that a missing ad fails
    // the test instead of hanging it.
    for (int frame = 1; frame <= 300 && shown < 0; ++frame) {
        Frames(1);
        float value = alert().sliderLoading->value();
        EXPECT_GE(value, last) << "the slider only fills";
        last = value;
        if (full < 0 && value >= alert().sliderLoading->maxValue) full = frame;
        if (okBack < 0 && alert().buttonOk->gameObject().activeSelf()) okBack = frame;
        if (sim->showing() != 0) shown = frame;
    }
    // One step was taken by the request itself, before frame 1. If 120 steps are needed, the
    // slider is full at about frame 119.
    EXPECT_NEAR(full, steps - 1, 1) << "about two seconds of frames";
    // The step that filled it still ends its frame; then OK, a frame, the ad.
    EXPECT_EQ(okBack, full + 1);
    EXPECT_EQ(shown, full + 2);
}

TEST_F(InterstitialTest, ARequestWhileTheFirstLoadIsOutStartsASecondLoad) {
    ads::SimulatedAdsConfig slow = Quick();
    // Keeps the first load pending for the whole test.
    slow.loadLatency = 100;
    Use(slow);
    Title();
    ASSERT_TRUE(RunUntil(Ready));
    Run();
    ASSERT_TRUE(RunUntil([] { return Log::Count("QuarnInterstitial: Loading Ad") == 1; }));
    interstitial().MaxPreCount = 0;
    Finish();
    EXPECT_GE(IndexOf("QuarnInterstitial: not yet loaded."), 0);
    // A load that is still out does not hold back another one, so each such request adds a load.
    EXPECT_EQ(Log::Count("QuarnInterstitial: Loading Ad"), 2);
    // Past the slider's time, to show that the request is not remembered and served later.
    Seconds(3);
    EXPECT_EQ(sim->showing(), 0u);
}

TEST_F(InterstitialTest, ARequestAfterTheAdWasShownReloadsAndShowsNothing) {
    Title();
    ASSERT_TRUE(RunUntil(Ready));
    Run();
    ASSERT_TRUE(RunUntil([&] { return interstitial().holdsInterstitial(); }));
    interstitial().MaxPreCount = 0;
    Finish();
    ASSERT_TRUE(RunUntil([&] { return sim->showing() != 0; }, 3));
    ASSERT_TRUE(RunUntil([&] { return sim->showing() == 0; }, 10));  // closed itself
    Log::Clear();
    Finish();
    // The used ad is still held but cannot be shown again, so this takes another path than "not
    // yet loaded".
    EXPECT_GE(IndexOf("QuarnInterstitial: canShowAd failed. Reload it"), 0);
    EXPECT_GE(IndexOf("QuarnInterstitial: Loading Ad"), 0);
    Seconds(3);
    EXPECT_EQ(sim->showing(), 0u);
    EXPECT_TRUE(Loaded()) << "the new one is held for the next finish";
}

TEST_F(InterstitialTest, TwoRequestsWithinTheSliderShowTheAdOnce) {
    Title();
    ASSERT_TRUE(RunUntil(Ready));
    Run();
    ASSERT_TRUE(RunUntil([&] { return interstitial().holdsInterstitial(); }));
    interstitial().MaxPreCount = 0;
    Finish();
    // The second slider starts halfway through the first, so they end about one second apart.
    Seconds(1);
    Finish();
    EXPECT_EQ(Log::Count("QuarnInterstitial: show interstitial"), 2);
    ASSERT_TRUE(RunUntil([&] { return sim->showing() != 0; }, 3));
    Seconds(2);
    // The second slider's final step found the ad no longer showable.
    EXPECT_EQ(Log::Count("Destroy AppOpenAd"), 0);
    // The late slider neither shows an ad nor asks for a new one.
    EXPECT_EQ(sim->loadsAsked(), 1);
}

TEST_F(InterstitialTest, AStoredAppOpenAdIsDestroyedJustBeforeTheInterstitialShows) {
    Title();
    ASSERT_TRUE(RunUntil(Ready));
    Run();
    ASSERT_TRUE(RunUntil([&] { return interstitial().holdsInterstitial(); }));
    // The app went away and came back: the return loaded an app-open ad.
    AppFocus::Set(false);
    AppFocus::Set(true);
    ASSERT_TRUE(RunUntil([] { return QuarnOpenAd::instance->holdsAppOpenAd(); }));
    interstitial().MaxPreCount = 0;
    Finish();
    ASSERT_TRUE(RunUntil([&] { return sim->showing() != 0; }, 3));
    EXPECT_FALSE(QuarnOpenAd::instance->holdsAppOpenAd());
    int destroyed = IndexOf("Destroy AppOpenAd");
    EXPECT_GT(destroyed, IndexOf("QuarnInterstitial: show interstitial"));
}

TEST_F(InterstitialTest, FailedLoadsAreLoggedWithTheirErrorAndTheSceneTakesItsAdAlong) {
    ads::SimulatedAdsConfig failing = Quick();
    // Makes every load fail, and the single message makes the logged text predictable.
    failing.fillRate = 0;
    failing.errorMessages = {"Network error."};
    Use(failing);
    Title();
    ASSERT_TRUE(RunUntil(Ready));
    Run();
    ASSERT_TRUE(RunUntil(
        [] { return Log::Contains("Interstitial ad failed to load with error: Network error."); }));
    EXPECT_FALSE(interstitial().holdsInterstitial());

    Use(Quick());
    // Loading the run scene again gives a new interstitial, whose load uses the new settings.
    Run();
    ASSERT_TRUE(RunUntil([&] { return interstitial().holdsInterstitial(); }));
    Title();
    // Leaving the run scene destroys the ad it held, so no ad outlives its owner.
    EXPECT_GE(IndexOf("QuarnInterstitial:Destroy interstitial"), 0);
    EXPECT_EQ(sim->liveAds(), 0);
}

TEST_F(InterstitialTest, AFinishWithoutAnAlertViewStillShowsTheAdAfterTheSlidersTime) {
    Title();
    ASSERT_TRUE(RunUntil(Ready));
    Run();
    ASSERT_TRUE(RunUntil([&] { return interstitial().holdsInterstitial(); }));
    interstitial().MaxPreCount = 0;
    Find("QuarnInterstitial")->SendMessage("ShowLoadingSlider");  // no argument
    // The two seconds are kept even with no slider to fill: nothing at 1.9 s, then the ad within
    // the next second.
    Seconds(1.9);
    EXPECT_EQ(sim->showing(), 0u);
    ASSERT_TRUE(RunUntil([&] { return sim->showing() != 0; }, 1));
}

}  // namespace
}  // namespace dash
