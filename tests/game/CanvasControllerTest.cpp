/*
 * Checks the play scene's on-screen text and its finish panel. The two formatting functions are
 * called directly with tables of values, while the other tests load a whole field scene through
 * the fixture and read the labels back by object name. Language and scene contents have to be
 * chosen before the load, because its first frame already fills in and translates the labels. The
 * finish panel is opened by hand with a score and an English result text, so no match has to be
 * played to its end.
 */
#include "FieldFixture.h"
#include "game/ads/AlertViewController.h"

namespace dash {
namespace {

using test::FieldTest;

TEST(HudFormatTest, ScoreHasAtLeastEightDigits) {
    struct Case {
        float score;
        const char* expected;
    };
    // The score is rounded to a whole number (0.5 gives 1, 2.49 gives 2) and keeps seven
    // significant digits, so 12345678 shows as 12345680. Zeros then pad it to eight places, and a
    // longer number is not cut.
    for (Case c : {Case{0, "SCORE 00000000"}, Case{12345.4f, "SCORE 00012345"},
                   Case{0.5f, "SCORE 00000001"}, Case{2.49f, "SCORE 00000002"},
                   Case{9999999.0f, "SCORE 09999999"}, Case{10000000.0f, "SCORE 10000000"},
                   Case{12345678.0f, "SCORE 12345680"}, Case{123456789.0f, "SCORE 123456800"}})
        EXPECT_EQ(CanvasController::FormatScore(c.score), c.expected) << c.score;
}

TEST(HudFormatTest, ClockCutsTenthsAndPadsSeconds) {
    struct Case {
        float seconds;
        const char* expected;
    };
    // Tenths are cut, not rounded: 59.99 stays 59.9 and never shows as 60.0. The pair 0.0994 and
    // 0.0996 pins the edge just below a tenth, where only the second reaches 0.1. Negative time
    // shows as zero.
    for (Case c : {Case{90, "Time Left 1'30.0"}, Case{59.99f, "Time Left 0'59.9"},
                   Case{0, "Time Left 0'00.0"}, Case{60, "Time Left 1'00.0"},
                   Case{5.05f, "Time Left 0'05.0"}, Case{0.0994f, "Time Left 0'00.0"},
                   Case{0.0996f, "Time Left 0'00.1"}, Case{-1, "Time Left 0'00.0"}})
        EXPECT_EQ(CanvasController::FormatTimeLeft(c.seconds), c.expected) << c.seconds;
}

TEST_F(FieldTest, JapaneseDeviceShowsTranslatedClockAndFinish) {
    Application::SetSystemLanguage(SystemLanguage::Japanese);
    LoadField();
    EXPECT_EQ(Label("LabelTime"), "残り時間 1'30.0");
    EXPECT_EQ(Label("LabelStartMessage"), "90秒間を逃げ切れ");
    // The caller passes the English result text, and the panel looks up its translation.
    hud().ShowPanelFinish(100, "Clear!!");
    EXPECT_EQ(Label("TextFinishMessage"), "逃げ切り成功！");
    EXPECT_EQ(Label("TextFinishScore"), "スコア 00000100");
    EXPECT_EQ(Label("LabelRetry"), "もういちど");
    hud().ShowPanelFinish(100, "Failed.");
    EXPECT_EQ(Label("TextFinishMessage"), "逃げ切り失敗！");
}

TEST_F(FieldTest, TranslatingTwiceLeavesTranslatedLabelsAlone) {
    Application::SetSystemLanguage(SystemLanguage::Japanese);
    LoadField();
    std::string before = Label("LabelEnergy");
    CanvasController::TranslateActiveLabels();
    // Without this check the test would also pass if neither pass translated anything.
    EXPECT_EQ(before, "エネルギー");
    EXPECT_EQ(Label("LabelEnergy"), before);
}

TEST_F(FieldTest, FinishPanelWithoutAdObjectsStillShowsAndHidesTheControls) {
    LoadField();
    // Makes sure the finish below really runs with no banner object to receive its message.
    ASSERT_EQ(Find("QuarnAdBanner"), nullptr);
    hud().ShowPanelFinish(42, "Failed.");
    EXPECT_TRUE(hud().panelFinish->activeSelf());
    EXPECT_EQ(Label("TextFinishMessage"), "Failed.");
    EXPECT_EQ(Label("TextFinishScore"), "SCORE 00000042");
    EXPECT_FALSE(hud().controlRig->activeSelf());
}

// Stands in for an ad object by recording the names of the messages it gets, in order. The cast
// throws if the loading message carries anything but a handle to the alert view, so a wrong
// argument type fails the test too.
class AdReceiver : public Component {
public:
    std::vector<std::string> got;
    bool argWasAlert = false;
    bool HandleMessage(std::string_view m, const MessageArg& arg) override {
        got.emplace_back(m);
        if (m == "ShowLoadingSlider")
            argWasAlert = std::any_cast<Handle<AlertViewController>>(arg).Get() != nullptr;
        return true;
    }
};

TEST_F(FieldTest, BannerIsHiddenForPlayAndShownWithTheInterstitialAtTheFinish) {
    SceneManager::RegisterBuilder("FieldWithAds", [](Scene& s) {
        BuildFieldScene(s);
        s.CreateObject("QuarnAdBanner")->AddComponent<AdReceiver>();
        // The play scene has its interstitial object: the receiver listens beside it.
        for (auto& o : s.objects())
            if (o->name == "QuarnInterstitial") o->AddComponent<AdReceiver>();
    });
    LoadField("FieldWithAds");
    auto* banner = Find("QuarnAdBanner")->GetComponent<AdReceiver>();
    auto* interstitial = Find("QuarnInterstitial")->GetComponent<AdReceiver>();
    // Whole lists are compared, so a repeated or additional message fails as well as a lacking
    // one.
    EXPECT_EQ(banner->got, (std::vector<std::string>{"Hide"}));
    hud().ShowPanelFinish(0, "Clear!!");
    EXPECT_EQ(banner->got, (std::vector<std::string>{"Hide", "Show"}));
    EXPECT_EQ(interstitial->got, (std::vector<std::string>{"ShowLoadingSlider"}));
    EXPECT_TRUE(interstitial->argWasAlert);
}

}  // namespace
}  // namespace dash
