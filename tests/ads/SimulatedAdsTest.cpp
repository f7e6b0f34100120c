/*
 * Runs the simulated ad provider through the public ad classes and checks what comes back: load
 * answers, full-screen and banner events, app state changes. Time is counted in frames: Seconds(s)
 * runs 60 times s frames of 1/60 s, and Quick() sets a latency of 1 s without jitter, so after
 * Seconds(1.1), 66 frames, a load has its answer. Handlers are expected during a frame, not inside
 * the call that causes them, so a test acts, runs a frame and then looks. The last two tests
 * answer from other threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "AdsFixture.h"
#include "engine/core/AppFocus.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace dash::ads {
namespace {

using test::AdsTest;

/// What one interstitial load brought.
struct Outcome {
    // Needed besides the ad and the error because an answer may bring neither; without it such an
    // answer would look like a load still waiting.
    bool answered = false;
    std::shared_ptr<InterstitialAd> ad;
    bool hasError = false;
    std::string message;
    std::thread::id thread;
};

// Starts a load and returns at once with a record that the handler fills in later. Handler and
// test share ownership of it, so a late answer still has somewhere to write.
std::shared_ptr<Outcome> LoadInterstitial(const std::string& unit = "unit") {
    auto out = std::make_shared<Outcome>();
    InterstitialAd::Load(unit, AdRequest{}, [out](auto ad, const LoadAdError* error) {
        out->answered = true;
        out->ad = std::move(ad);
        out->hasError = error != nullptr;
        if (error) out->message = error->GetMessage();
        out->thread = std::this_thread::get_id();
    });
    return out;
}

TEST_F(AdsTest, ALoadIsAnsweredAfterItsLatencyAtTheStartOfAFrame) {
    Use(Quick());
    auto out = LoadInterstitial();
    EXPECT_FALSE(out->answered) << "never inside the call";
    // One frame short of the 1 s latency. The two after it make 61, which leaves a frame to spare
    // for rounding in the summed 1/60 steps.
    Frames(59);
    EXPECT_FALSE(out->answered);
    Frames(2);
    ASSERT_TRUE(out->answered);
    ASSERT_TRUE(out->ad);
    EXPECT_FALSE(out->hasError);
    EXPECT_EQ(out->thread, std::this_thread::get_id());
    EXPECT_TRUE(out->ad->CanShowAd());
}

TEST_F(AdsTest, UnfilledLoadsBringOneOfTheErrorsOrNeitherAdNorError) {
    SimulatedAdsConfig c = Quick();
    c.fillRate = 0;
    c.errorMessages = {"No fill.", "Network error."};
    Use(c);
    std::vector<std::shared_ptr<Outcome>> loads;
    // Thirty draws, so that both messages turn up in the set below; the fixed seed keeps the
    // result the same on every run.
    for (int i = 0; i < 30; ++i) loads.push_back(LoadInterstitial());
    Seconds(1.1);
    std::set<std::string> seen;
    for (auto& o : loads) {
        ASSERT_TRUE(o->answered);
        EXPECT_FALSE(o->ad);
        EXPECT_TRUE(o->hasError);
        seen.insert(o->message);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"No fill.", "Network error."}));

    c.emptyRate = 1;
    // The configuration is passed by value, so the changed emptyRate reaches only a new provider.
    // With fillRate still 0, the load now ends in a null ad and a null error.
    Use(c);
    auto empty = LoadInterstitial();
    Seconds(1.1);
    ASSERT_TRUE(empty->answered);
    EXPECT_FALSE(empty->ad);
    EXPECT_FALSE(empty->hasError);
}

TEST_F(AdsTest, AnEmptyAdUnitIdentifierNeverFills) {
    Use(Quick());
    auto out = LoadInterstitial("");
    Seconds(1.1);
    ASSERT_TRUE(out->answered);
    EXPECT_FALSE(out->ad);
    EXPECT_EQ(out->message, "Ad unit ID is empty.");
}

TEST_F(AdsTest, TheSameSeedGivesTheSameOutcomesAndAnotherSeedOthers) {
    SimulatedAdsConfig c = Quick();
    c.fillRate = 0.5;
    c.loadJitter = 2;
    auto run = [&](uint64_t seed) {
        Use(c, seed);
        std::vector<std::shared_ptr<Outcome>> loads;
        for (int i = 0; i < 40; ++i) loads.push_back(LoadInterstitial());
        // One number per load: twice the frame of its answer, plus 1 if it brought an ad. An ad at
        // frame 70 gives 141, a failure there 140, and -1 means no answer within the 200 frames,
        // which outlast latency plus jitter (3 s, 180 frames).
        std::vector<int> answeredAt(40, -1);
        for (int frame = 0; frame < 200; ++frame) {
            Frames(1);
            for (int i = 0; i < 40; ++i)
                if (answeredAt[i] < 0 && loads[i]->answered)
                    answeredAt[i] = frame * 2 + !!loads[i]->ad;
        }
        return answeredAt;
    };
    const auto first = run(7);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

TEST_F(AdsTest, AFullScreenAdShowsOnceAndClosesItselfHeadless) {
    SimulatedAdsConfig c = Quick();
    c.showSeconds = 5;
    SimulatedAds& sim = Use(c);
    auto out = LoadInterstitial();
    Seconds(1.1);
    ASSERT_TRUE(out->ad);
    std::vector<std::string> events;
    out->ad->OnAdFullScreenContentOpened = [&] { events.push_back("opened"); };
    out->ad->OnAdFullScreenContentClosed = [&] { events.push_back("closed"); };
    out->ad->OnAdFullScreenContentFailed = [&](const LoadAdError& e) {
        events.push_back("failed: " + e.GetMessage());
    };
    out->ad->Show();
    EXPECT_TRUE(events.empty()) << "answers come with a frame";
    // Show uses the ad up at once, a frame before the opened event.
    EXPECT_FALSE(out->ad->CanShowAd());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opened"}));
    EXPECT_NE(Find(SimulatedAds::kFullScreenObject), nullptr);
    // With the frame above this makes 295 of the 300 frames the ad stays up; the 12 that follow
    // carry it past 5 s.
    Seconds(4.9);
    EXPECT_EQ(events.size(), 1u);
    Seconds(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));
    EXPECT_EQ(Find(SimulatedAds::kFullScreenObject), nullptr);
    EXPECT_EQ(sim.showing(), 0u);
    // The ad is spent, so this Show fails, and it reports that through the failure handler in the
    // next frame.
    out->ad->Show();
    Frames(1);
    EXPECT_EQ(events.back(), "failed: The ad is not ready to be shown.");
}

TEST_F(AdsTest, OnlyOneFullScreenAdIsOnTheScreenAtATime) {
    SimulatedAds& sim = Use(Quick());
    auto a = LoadInterstitial();
    auto b = LoadInterstitial();
    Seconds(1.1);
    std::string failed;
    b->ad->OnAdFullScreenContentFailed = [&](const LoadAdError& e) { failed = e.GetMessage(); };
    a->ad->Show();
    b->ad->Show();
    Frames(1);
    EXPECT_EQ(sim.showing(), a->ad->id());
    EXPECT_EQ(failed, "Another ad is on the screen.");
    // A refused Show does not use the ad up, unlike one that succeeds.
    EXPECT_TRUE(b->ad->CanShowAd()) << "still loaded, for later";
}

TEST_F(AdsTest, ALoadedAdExpiresAfterItsTime) {
    SimulatedAdsConfig c = Quick();
    c.expiry = 10;
    Use(c);
    auto out = LoadInterstitial();
    Seconds(1.0);  // loaded in this frame
    ASSERT_TRUE(out->ad);
    // 594 frames, so 654 since the request, or 10.9 s. The ad can still be shown, which means its
    // 10 s run from the load and not from the request. The next 12 frames pass that limit.
    Seconds(9.9);
    EXPECT_TRUE(out->ad->CanShowAd());
    Seconds(0.2);
    EXPECT_FALSE(out->ad->CanShowAd());
}

TEST_F(AdsTest, ADestroyedAdLeavesTheScreenAndCallsNothing) {
    SimulatedAds& sim = Use(Quick());
    auto out = LoadInterstitial();
    Seconds(1.1);
    bool closed = false;
    out->ad->OnAdFullScreenContentClosed = [&] { closed = true; };
    out->ad->Show();
    Frames(1);
    out->ad->Destroy();
    EXPECT_EQ(sim.showing(), 0u);
    Seconds(6);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(out->ad->CanShowAd());
    // The Outcome still holds the ad object here, so the count follows Destroy and not the
    // references.
    EXPECT_EQ(sim.liveAds(), 0);
    // Dropping the last reference destroys as well.
    auto other = LoadInterstitial();
    Seconds(1.1);
    EXPECT_EQ(sim.liveAds(), 1);
    other->ad.reset();
    EXPECT_EQ(sim.liveAds(), 0);
}

TEST_F(AdsTest, InAWindowTheCardWaitsForItsCloseButton) {
    SimulatedAdsConfig c = Quick();
    c.closeButtonSeconds = 3;
    SimulatedAds& sim = Use(c);
    sim.SetWindowed(true);
    auto out = LoadInterstitial();
    Seconds(1.1);
    bool closed = false;
    out->ad->OnAdFullScreenContentClosed = [&] { closed = true; };
    out->ad->Show();
    // 174 frames, just short of the 3 s wait; the next 12 make 186, and only then does the button
    // exist to be found.
    Seconds(2.9);
    EXPECT_EQ(Find(SimulatedAds::kCloseButtonObject), nullptr) << "no close button yet";
    Seconds(0.2);
    GameObject* close = Find(SimulatedAds::kCloseButtonObject);
    ASSERT_NE(close, nullptr);
    Seconds(30);
    EXPECT_FALSE(closed) << "a card in a window does not close itself";
    close->GetComponent<Button>()->Click();
    Frames(1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(Find(SimulatedAds::kFullScreenObject), nullptr);
}

TEST_F(AdsTest, TheAdaptiveBannerSuitsTheWidthAndTheScreen) {
    Use(Quick());
    struct Case {
        int w, h, width;
        AdSize expected;
    };
    // FullWidth takes the screen's width, while 320 and 1200 are kept as asked. The height depends
    // on the screen as well: a strip 1080 wide is 168 high on the tall screen, yet the wider 1280
    // gets only 108 on the low one.
    for (Case c : {Case{1080, 2400, AdSize::FullWidth, {1080, 168}},
                   Case{1280, 720, AdSize::FullWidth, {1280, 108}}, Case{320, 480, 320, {320, 50}},
                   Case{2400, 1080, 1200, {1200, 162}}}) {
        Screen::SetSize(c.w, c.h);
        AdSize s = AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(c.width);
        EXPECT_EQ(s.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.expected.height) << c.w << "x" << c.h;
    }
}

TEST_F(AdsTest, ABannerShowsAtTheBottomOfTheSafeAreaOnceLoadedAndHidesWhenAsked) {
    SimulatedAds& sim = Use(Quick());
    Screen::SetSize(1080, 2400);
    ASSERT_TRUE(Screen::SetSafeAreaInsets({0, 100, 0, 60}));
    AdSize size =
        AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
    BannerView banner("unit", size, AdPosition::Bottom);
    bool loaded = false;
    banner.OnBannerAdLoaded = [&] { loaded = true; };
    banner.LoadAd(AdRequest{});
    Seconds(1.1);
    ASSERT_TRUE(loaded);
    GameObject* strip = sim.BannerPlaceholder(banner.id());
    ASSERT_NE(strip, nullptr);
    ScreenRect r = strip->GetComponent<RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(r.x, 0);
    // Measured up from the screen's bottom edge, so the strip rests on the inset of 60.
    EXPECT_FLOAT_EQ(r.y, 60);
    EXPECT_FLOAT_EQ(r.width, 1080);
    EXPECT_FLOAT_EQ(r.height, 168);
    banner.Hide();
    // Hiding deactivates the strip but keeps the object, so the same pointer serves for Show
    // below. After Destroy the strip is looked up by id instead.
    EXPECT_FALSE(strip->activeSelf());
    EXPECT_EQ(sim.visibleBanners(), 0);
    banner.Show();
    EXPECT_TRUE(strip->activeSelf());
    banner.Destroy();
    Frames(1);
    EXPECT_EQ(sim.BannerPlaceholder(banner.id()), nullptr);
}

TEST_F(AdsTest, AClickGoesThroughToTheAdvertiserAndTheAppComesBack) {
    SimulatedAdsConfig c = Quick();
    c.awaySeconds = 5;
    SimulatedAds& sim = Use(c);
    std::vector<AppState> states;
    AppStateEventNotifier::Subscribe([&](AppState s) { states.push_back(s); });
    BannerView banner("unit", {320, 50}, AdPosition::Bottom);
    int clicks = 0;
    banner.OnAdClicked = [&] { ++clicks; };
    banner.LoadAd(AdRequest{});
    Seconds(1.1);
    sim.BannerPlaceholder(banner.id())->GetComponent<Button>()->Click();
    // Focus is lost inside the click itself, while the state notice waits for the next frame.
    EXPECT_FALSE(AppFocus::inForeground());
    EXPECT_TRUE(states.empty()) << "the notifier speaks at the start of a frame";
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(states, (std::vector<AppState>{AppState::Background}));
    // Makes 301 frames since the click, so the 5 s away, 300 frames, are over.
    Seconds(5);
    EXPECT_TRUE(AppFocus::inForeground());
    EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

TEST_F(AdsTest, AUserWithClickThroughClicksTheVisibleBannerNowAndThen) {
    SimulatedAdsConfig c = Quick();
    c.clickThrough = 1;  // within a minute, on average
    c.awaySeconds = 0;
    Use(c);
    BannerView banner("unit", {320, 50}, AdPosition::Bottom);
    int clicks = 0;
    banner.OnAdClicked = [&] { ++clicks; };
    banner.LoadAd(AdRequest{});
    // Ten minutes at about one click a minute should give around ten; the bounds, 4 to 24, leave
    // wide room for chance.
    Seconds(600);
    EXPECT_GT(clicks, 3);
    EXPECT_LT(clicks, 25);
    banner.Hide();
    int before = clicks;
    Seconds(600);
    EXPECT_EQ(clicks, before) << "a hidden banner is not clicked";
}

/// A provider that answers Initialize from a thread of its own.
class ThreadedProvider : public SimulatedAds {
public:
    ThreadedProvider() : SimulatedAds({}, 1) {}
    ~ThreadedProvider() override {
        // Destroying a std::thread that is still joinable ends the program, and the thread uses
        // this object's members, so it is joined before they go.
        if (thread_.joinable()) thread_.join();
    }
    // Has to come before Initialize, whose thread posts through this pointer.
    void Attach(AdEventQueue& answers) override { answers_ = &answers; }
    void Initialize() override {
        thread_ = std::thread([this] {
            answeredOn = std::this_thread::get_id();
            AdEvent e;
            e.kind = AdEvent::Kind::InitializationComplete;
            answers_->Post(e);
            // Set last: once the test sees it true, answeredOn, a plain member, can be read
            // without a race.
            posted = true;
        });
    }
    std::atomic<bool> posted = false;
    std::thread::id answeredOn;

private:
    AdEventQueue* answers_ = nullptr;
    std::thread thread_;
};

TEST_F(AdsTest, AnswersFromAnotherThreadReachTheHandlersOnTheFrameLoop) {
    auto provider = std::make_unique<ThreadedProvider>();
    // Taken before the move, which leaves the unique_ptr empty.
    ThreadedProvider& threaded = *provider;
    system().SetProvider(std::move(provider));
    std::thread::id calledOn;
    MobileAds::Initialize(
        [&](const InitializationStatus&) { calledOn = std::this_thread::get_id(); });
    while (!threaded.posted) std::this_thread::yield();
    EXPECT_NE(threaded.answeredOn, std::this_thread::get_id());
    // A default id stands for no thread, so the handler has not run although the answer is already
    // posted.
    EXPECT_EQ(calledOn, std::thread::id()) << "not called on the provider's thread";
    Frames(1);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_EQ(system().deliveries().handlers, 1u);
    EXPECT_EQ(system().deliveries().offFrameLoop, 0u);
}

TEST_F(AdsTest, TheWorkerThreadsAnswersComeOnTheFrameLoopAndFramesNeverWaitForThem) {
    SimulatedAdsConfig c = Quick();
    c.workerThread = true;
    Use(c);
    auto out = LoadInterstitial();
    // The worker's thread needs real time, while frames pass as fast as they compute, so each
    // unanswered round sleeps 200 microseconds. The loop ends at the answer or after 600 frames,
    // and the assertion below tells which.
    for (int i = 0; i < 600 && !out->answered; ++i) {
        Frames(1);
        if (!out->answered) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(out->answered);
    EXPECT_EQ(out->thread, std::this_thread::get_id());

    // An answer that takes its time on the worker: frames go on without it.
    c.workerDelay = 10;
    // With no initialization delay, the worker's own delay alone holds the answer back.
    c.initDelay = 0;
    Use(c);
    bool initialized = false;
    MobileAds::Initialize([&](const InitializationStatus&) { initialized = true; });
    // Were a frame to wait for the worker, the answer would be in by the end of these.
    Frames(120);
    EXPECT_FALSE(initialized);
    EXPECT_EQ(system().deliveries().offFrameLoop, 0u);
}

}  // namespace
}  // namespace dash::ads
