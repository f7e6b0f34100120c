/*
 * Drives the app-open ad by switching the app's focus. A return with no showable ad starts a load,
 * and the next return shows what was loaded, so most tests go away and back twice. The ad also
 * works with the banner, which is hidden while the ad is up and shown when it closes, and whose
 * click drops the held ad. An ad's age is measured on LocalClock, which the fixture replaces with
 * a value that tests move by hand.
 */
#include <chrono>

#include "AdFixture.h"
#include "engine/core/AppFocus.h"
#include "engine/core/LocalClock.h"
#include "engine/ui/Widgets.h"
#include "game/ads/QuarnAdBanner.h"
#include "game/ads/QuarnOpenAd.h"

namespace dash {
namespace {

using namespace std::chrono_literals;

/// The bootstrap and the banner, started and ready, on a clock the test turns.
class OpenAdTest : public test::AdTest {
protected:
    void SetUp() override {
        AdTest::SetUp();
        now = LocalTime{} + 1000h;
        // The source reads the member at each call, so adding to now ages an ad at once, while
        // stepping frames leaves the clock where it is.
        LocalClock::SetSource([this] { return now; });
    }
    void Start(bool childMode = false) {
        Load("App", [childMode](Scene& s) {
            AddAdBootstrap(s, true);
            AddAdBanner(s);
            // Child mode has to be set while the scene is built, before start-up reads it.
            for (auto& o : s.objects())
                if (auto* init = o->GetComponent<QuarnAdInit>()) init->isChildMode = childMode;
        });
        ASSERT_TRUE(RunUntil(Ready));
        Frames(1);  // the readiness waits see it
    }
    void Away() {
        AppFocus::Set(false);
        Frames(1);
    }
    void Back() {
        AppFocus::Set(true);
        Frames(1);
    }
    /// Away and back, then the load that return started.
    void ReturnAndLoad() {
        Away();
        Back();
        Seconds(1.1);
    }
    QuarnOpenAd& openAd() { return *QuarnOpenAd::instance.Get(); }

    LocalTime now;
};

TEST_F(OpenAdTest, TheFirstReturnOnlyStartsALoad) {
    Start();
    Log::Clear();
    Away();
    EXPECT_EQ(Log::Lines(), (std::vector<std::string>{"App State is Background"}));
    Back();
    EXPECT_EQ(Log::Lines(),
              (std::vector<std::string>{"App State is Background", "App State is Foreground",
                                        "ShowAppOpenAd is called", "QuarnOpenAd: Loading Ad"}));
    Seconds(1.1);
    EXPECT_GE(IndexOf("App Open ad loaded."), 0);
    EXPECT_EQ(sim->showing(), 0u) << "it waits for the next return";
    EXPECT_TRUE(openAd().IsAppOpenAdAvailable());
}

TEST_F(OpenAdTest, TheNextReturnShowsItAndTheBannerIsHiddenWhileItIsOnScreen) {
    Start();
    ReturnAndLoad();
    ASSERT_EQ(sim->visibleBanners(), 1);
    Away();
    Back();
    // The ad is up within the frame of the return, with no slider or wait as for the interstitial.
    ASSERT_NE(sim->showing(), 0u);
    Frames(1);  // the ad's opened handler
    EXPECT_GE(IndexOf("QuarnAdBanner: Hide"), 0);
    EXPECT_EQ(sim->visibleBanners(), 0);
    ASSERT_TRUE(RunUntil([&] { return sim->showing() == 0; }, 6));
    Frames(1);  // the closed handler
    EXPECT_EQ(sim->visibleBanners(), 1);
    EXPECT_FALSE(openAd().IsAppOpenAdAvailable()) << "shown once";
}

TEST_F(OpenAdTest, AfterTheAdClosesTheBannerIsShownEvenIfTheHudHadHiddenIt) {
    Start();
    ReturnAndLoad();
    QuarnAdBanner::instance->Hide();  // as the HUD does for play
    ASSERT_EQ(sim->visibleBanners(), 0);
    Away();
    Back();
    ASSERT_TRUE(RunUntil([&] { return sim->showing() == 0; }, 6));
    Frames(1);
    // The closing ad shows the banner without regard to its state before, so a banner hidden for
    // play comes back too.
    EXPECT_EQ(sim->visibleBanners(), 1);
}

TEST_F(OpenAdTest, AnAdFourHoursOldIsNoLongerShownAndTheReturnLoadsAnother) {
    struct Case {
        std::chrono::seconds age;
        bool shown;
    };
    // The limit is exclusive: an ad loaded at hour 1000 is shown up to one second before hour 1004
    // and refused at 1004 exactly.
    for (Case c : {Case{4h - 1s, true}, Case{4h, false}, Case{5h, false}}) {
        Start();
        ReturnAndLoad();
        ASSERT_TRUE(openAd().holdsAppOpenAd());
        now += c.age;
        EXPECT_EQ(openAd().IsAppOpenAdAvailable(), c.shown) << c.age.count();
        Log::Clear();
        Away();
        Back();
        EXPECT_EQ(sim->showing() != 0, c.shown) << c.age.count();
        EXPECT_EQ(Log::Contains("QuarnOpenAd: Loading Ad"), !c.shown) << c.age.count();
        // An expired ad is destroyed when the return asks for it, and a new load takes its place.
        EXPECT_EQ(Log::Contains("Destroy AppOpenAd"), !c.shown) << c.age.count();
        // A fresh app run for the next case.
        Destroy(&openAd().gameObject());
        Destroy(&QuarnAdInit::instance->gameObject());
        Destroy(&QuarnAdBanner::instance->gameObject());
        // In the first case an ad is still on screen; six seconds let it close before the next
        // case begins.
        Seconds(6);
        now = LocalTime{} + 1000h;
    }
}

TEST_F(OpenAdTest, AnAdLoadedInTheBackgroundIsDestroyedAndTheHeldOneStays) {
    Start();
    ReturnAndLoad();
    ASSERT_TRUE(openAd().holdsAppOpenAd());
    // The held ad is shown; the return after that loads, but the app leaves meanwhile.
    Away();
    Back();
    ASSERT_TRUE(RunUntil([&] { return sim->showing() == 0; }, 6));
    Away();
    Back();  // not showable any more: destroyed, a new load
    // A load takes about one second, so leaving after half of it makes the ad arrive while the app
    // is in the background.
    Seconds(0.5);
    Away();
    Seconds(1);
    EXPECT_GE(IndexOf("OpenAd loaded. but in background, so destroy it."), 0);
    EXPECT_FALSE(openAd().holdsAppOpenAd());
    // The ad shown earlier and the one that came too late are both gone; the banner, still in the
    // scene, is not part of this count.
    EXPECT_EQ(sim->liveAds(), 0);
}

TEST_F(OpenAdTest, AClickedBannerMeansNoAppOpenAdAtTheReturnThatFollows) {
    ads::SimulatedAdsConfig c = Quick();
    c.awaySeconds = 3;
    Use(c);
    Start();
    ReturnAndLoad();
    ASSERT_TRUE(openAd().IsAppOpenAdAvailable());
    GameObject* strip = sim->BannerPlaceholder(QuarnAdBanner::instance->bannerView()->id());
    ASSERT_NE(strip, nullptr);
    Log::Clear();
    strip->GetComponent<Button>()->Click();  // through to the advertiser, back 3 s later
    Frames(1);
    EXPECT_EQ(Log::Lines().at(0), "Banner ad clicked.");
    // The held ad goes before the app does. The order matters: if it were still held at the
    // return, that return would show it right after the visit to the advertiser.
    EXPECT_EQ(Log::Lines().at(1), "Destroy AppOpenAd");
    EXPECT_EQ(Log::Lines().at(2), "App State is Background");
    Seconds(3);
    EXPECT_GE(IndexOf("App State is Foreground"), 0);
    // With nothing held, the return acts like a first one and just loads.
    EXPECT_GE(IndexOf("QuarnOpenAd: Loading Ad"), 0);
    EXPECT_EQ(sim->showing(), 0u);
}

TEST_F(OpenAdTest, ChildModeLoadsNothing) {
    Start(true);
    for (int i = 0; i < 3; ++i) ReturnAndLoad();
    EXPECT_EQ(Log::Count("ShowAppOpenAd is called"), 3);
    // Each return still reaches the request, which stops before the load.
    EXPECT_EQ(Log::Count("QuarnOpenAd: Childmode in Android, so skip loading"), 3);
    EXPECT_EQ(Log::Count("QuarnOpenAd: Loading Ad"), 0);
    EXPECT_EQ(sim->showing(), 0u);
    EXPECT_EQ(sim->loadsAsked(), 1) << "the banner's only";
}

TEST_F(OpenAdTest, ASecondOpenAdInALaterSceneGivesWayAndListensNowhere) {
    Start();
    QuarnOpenAd* first = &openAd();
    Load("Later", [](Scene& s) { AddAdBootstrap(s, false); });
    Seconds(1);
    EXPECT_EQ(QuarnOpenAd::instance.Get(), first);
    EXPECT_EQ(FindObjectsOfType<QuarnOpenAd>().size(), 1u);
    Log::Clear();
    Away();
    // A second listener would write this line twice for one change of focus.
    EXPECT_EQ(Log::Count("App State is Background"), 1);
}

}  // namespace
}  // namespace dash
