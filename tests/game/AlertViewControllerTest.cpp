/*
 * Checks what an alert view's OK button sends and that the view then goes away. Each test starts
 * with a new scene holding the view and a target whose Receiver notes the messages it gets.
 * ShowAlertView names the object and message, the press sends it, and the noted names are
 * compared. The interstitial option differs: its message arrives during ShowAlertView, before any
 * press.
 */
#include "AdFixture.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AlertViewController.h"

namespace dash {
namespace {

using test::AdTest;

/// Takes the messages sent to its object.
class Receiver : public Component {
public:
    std::vector<std::string> got;
    bool HandleMessage(std::string_view m, const MessageArg& arg) override {
        got.emplace_back(m);
        // The cast throws if the argument is of another type, so this pins down what the sender
        // passes as well as that the view is alive.
        if (m == "ShowLoadingSlider")
            withView = std::any_cast<Handle<AlertViewController>>(arg).Get() != nullptr;
        return true;
    }
    bool withView = false;
};

class AlertViewTest : public AdTest {
protected:
    void SetUp() override {
        AdTest::SetUp();
        // Runs inside Load, so view and target are set by the time it returns.
        Load("Alert", [this](Scene& s) {
            GameObject* canvas = s.CreateObject("Canvas");
            canvas->AddComponent<RectTransform>();
            view = AddAlertView(s, canvas, "AlertView", {0, 0}, "Now Loading...");
            target = s.CreateObject("Target")->AddComponent<Receiver>();
        });
        Frames(1);
    }
    void PressOk() {
        view->buttonOk->Click();
        Frames(1);
    }
    // PressOk removes the view's object, so afterwards the tests look it up by name and leave this
    // pointer alone.
    AlertViewController* view = nullptr;
    Receiver* target = nullptr;
};

TEST_F(AlertViewTest, OkWithoutACallbackOnlyRemovesTheView) {
    PressOk();
    EXPECT_EQ(Find("AlertView"), nullptr);
    EXPECT_TRUE(target->got.empty());
}

TEST_F(AlertViewTest, OkSendsTheCallbackThenRemovesTheView) {
    view->ShowAlertView("msg", &target->gameObject(), "DoMain");
    PressOk();
    EXPECT_EQ(target->got, (std::vector<std::string>{"DoMain"}));
    EXPECT_EQ(Find("AlertView"), nullptr);
}

TEST_F(AlertViewTest, TheMessageOnlyFormClearsTheCallback) {
    view->ShowAlertView("msg", &target->gameObject(), "DoMain");
    view->ShowAlertView("msg");
    EXPECT_EQ(view->callbackObject(), nullptr);
    PressOk();
    EXPECT_TRUE(target->got.empty());
}

TEST_F(AlertViewTest, TheInterstitialOptionSendsTheSliderRequestOnlyWhenAskedAndWhereThereIsOne) {
    view->ShowAlertView("msg", &target->gameObject(), "DoMain", true);  // no "QuarnInterstitial"
    view->ShowAlertView("msg", &target->gameObject(), "DoMain", false);
    // The request needs both this name and the flag: the calls above and the next one each lack at
    // least one of them, and only the last has both.
    target->gameObject().name = "QuarnInterstitial";
    view->ShowAlertView("msg", &target->gameObject(), "DoMain", false);
    EXPECT_TRUE(target->got.empty());
    view->ShowAlertView("msg", &target->gameObject(), "DoMain", true);
    EXPECT_EQ(target->got, (std::vector<std::string>{"ShowLoadingSlider"}));
    EXPECT_TRUE(target->withView);
}

TEST_F(AlertViewTest, ACallbackObjectThatIsGoneGetsNothingAndTheViewGoesAllTheSame) {
    view->ShowAlertView("msg", &target->gameObject(), "DoMain");
    Destroy(&target->gameObject());
    // From here on target points to a removed object and must not be used.
    Frames(1);
    PressOk();
    EXPECT_EQ(Find("AlertView"), nullptr);
}

}  // namespace
}  // namespace dash
