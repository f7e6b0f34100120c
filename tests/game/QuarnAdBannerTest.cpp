/*
 * Runs the banner component against a simulated ad service and checks when its view is made, where
 * it is drawn and which object survives a later scene. A test loads a scene, waits until Ready
 * holds, then steps frames or seconds, because the view is made after start-up and drawn after its
 * load. Results are read from the log, the simulator and QuarnAdBanner::instance, which is set for
 * a banner with the flag and empty for one without.
 */
#include "AdFixture.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/ads/QuarnAdBanner.h"

namespace dash {
namespace {

using test::AdTest;

void WithBanner(Scene& s) {
    AddAdBootstrap(s, true);
    AddAdBanner(s);
}

TEST_F(AdTest, TheBannerIsMadeOnceAdsAreReadyAcrossTheBottomAtItsAdaptiveHeight) {
    Screen::SetSize(1080, 2400);
    Load("Ads", WithBanner);
    Frames(1);
    // The component is there after one frame, but start-up has not finished, so bannerView() is
    // still null and has to be checked.
    EXPECT_EQ(QuarnAdBanner::instance->bannerView(), nullptr);
    ASSERT_TRUE(RunUntil(Ready));
    Frames(1);
    ads::BannerView* view = QuarnAdBanner::instance->bannerView();
    ASSERT_NE(view, nullptr);
    int loading = IndexOf("QuarnAdBanner: Loading Ad");
    EXPECT_GT(loading, IndexOf("QuarnAdBanner: AdMob SDK init checked"));
    EXPECT_GT(IndexOf("QuarnAdBanner: AdMob SDK init checked"),
              IndexOf("QuarnAdBanner: ATT status checked"));
    Seconds(1.1);
    GameObject* strip = sim->BannerPlaceholder(view->id());
    ASSERT_NE(strip, nullptr) << "shown from its load on";
    ScreenRect r = strip->GetComponent<RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(r.x, 0);
    // y counts up from the bottom edge of the screen, so 0 is the bottom.
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 1080);
    EXPECT_FLOAT_EQ(r.height, 168);
}

TEST_F(AdTest, ALaterBannerWithTheFlagGivesWayAndShowsTheFirst) {
    Load("First", WithBanner);
    ASSERT_TRUE(RunUntil(Ready));
    Seconds(1.2);
    QuarnAdBanner* first = QuarnAdBanner::instance.Get();
    first->Hide();
    ASSERT_EQ(sim->visibleBanners(), 0);
    // Cleared so that the exact list below holds nothing but what the second scene writes.
    Log::Clear();
    Load("Second", [](Scene& s) { AddAdBanner(s); });
    EXPECT_EQ(Log::Lines(), (std::vector<std::string>{"QuarnAdBanner is already existed.",
                                                      "QuarnAdBanner: Show"}));
    EXPECT_EQ(Find("QuarnAdBanner"), &first->gameObject()) << "the newcomer is gone from finds";
    EXPECT_EQ(sim->visibleBanners(), 1);
    // Long enough for the newcomer to have started a load if it were still running.
    Seconds(2);
    EXPECT_EQ(FindObjectsOfType<QuarnAdBanner>().size(), 1u);
    EXPECT_EQ(Log::Count("QuarnAdBanner: Loading Ad"), 0) << "the newcomer made no banner";
}

TEST_F(AdTest, BannersWithoutTheFlagLiveAndDieWithTheirScenes) {
    auto plain = [](Scene& s) {
        AddAdBootstrap(s, false);
        s.CreateObject("QuarnAdBanner")->AddComponent<QuarnAdBanner>();
    };
    Load("One", plain);
    ASSERT_TRUE(RunUntil(Ready));
    Seconds(1.2);
    EXPECT_EQ(sim->visibleBanners(), 1);
    EXPECT_FALSE(QuarnAdBanner::instance);
    Load("Two", plain);
    // No frame runs between the load and this count, so replacing the scene is what destroys the
    // first view.
    EXPECT_EQ(Log::Count("QuarnAdBanner:Destroy bannerView"), 1);
    EXPECT_EQ(sim->visibleBanners(), 0);
    Seconds(1.2);
    EXPECT_EQ(Log::Count("QuarnAdBanner: Loading Ad"), 2) << "each makes its own";
    EXPECT_EQ(sim->visibleBanners(), 1);
}

TEST_F(AdTest, AHideBeforeTheBannerExistsKeepsTheNewBannerHidden) {
    Load("Ads", WithBanner);
    Frames(1);
    QuarnAdBanner::instance->Hide();  // the HUD at the start of a run, before ads are ready
    EXPECT_GE(IndexOf("QuarnAdBanner: Hide"), 0);
    ASSERT_TRUE(RunUntil(Ready));
    Seconds(1.2);
    EXPECT_EQ(sim->visibleBanners(), 0);
    // No time passes before the count, so the view already existed and Show merely made it
    // visible.
    QuarnAdBanner::instance->Show();
    EXPECT_EQ(sim->visibleBanners(), 1);
}

TEST_F(AdTest, AClickWithoutAnAppOpenObjectOnlyLogsTheClick) {
    ads::SimulatedAdsConfig c = Quick();
    c.awaySeconds = 0;
    Use(c);
    Load("Ads", [](Scene& s) {
        // Built by hand without AddAdBootstrap, so there is no app-open object to react to the
        // click.
        s.CreateObject("QuarnAdInit")->AddComponent<QuarnAdInit>();
        AddAdBanner(s);
    });
    ASSERT_TRUE(RunUntil(Ready));
    Seconds(1.2);
    Log::Clear();
    sim->ClickBanner(QuarnAdBanner::instance->bannerView()->id());
    Frames(1);
    EXPECT_EQ(Log::Lines(), (std::vector<std::string>{"Banner ad clicked."}));
}

}  // namespace
}  // namespace dash
