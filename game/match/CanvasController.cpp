/*
 * Turns the match's values into translated text and writes them to the HUD's widgets.
 * GameController reaches the object through `instance`, which Awake publishes, and calls the Show
 * methods as the run goes on. Every widget is asked for through its handle at the moment of use,
 * so one that the scene lacks is skipped. The only state kept between calls is the tenth of a
 * second last written to the clock.
 */
#include "game/match/CanvasController.h"

#include <fmt/format.h>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SingleInstance.h"
#include "game/ads/AlertViewController.h"
#include "game/match/Localizer.h"

namespace dash {

// The sign is written apart from the padded number, so a minus never takes one of the eight
// places: -12.5 rounds to -13 and gives "-00000013", while 1234.5 gives "00001235".
std::string CanvasController::FormatScore(float score) {
    std::string word = Localizer::LocalizedString("SCORE");
    double v = static_cast<double>(score);
    double rounded = std::round(v);  // halves away from zero
    if (std::abs(rounded) < 1e7) {
        long long n = static_cast<long long>(rounded);
        return fmt::format("{} {}{:08d}", word, n < 0 ? "-" : "", n < 0 ? -n : n);
    }
    // Eight digits and more: the float shown to 7 significant digits.
    char buf[64];
    // Printing in scientific form and reading it back does the rounding to seven digits:
    // 123456789, held by the float as 123456792, becomes 1.234568e+08 and is shown as 123456800.
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(score));
    double sig = std::strtod(buf, nullptr);
    return fmt::format("{} {:.0f}", word, sig);
}

std::string CanvasController::FormatTimeLeft(float timeLeft) {
    std::string word = Localizer::LocalizedString("Time Left");
    // Whole milliseconds keep the later divisions exact: 59.96 s is 59960 ms, so 0 minutes, 59
    // seconds and 9 tenths. A negative time shows as zero, and the minutes wrap at 60.
    long long ms = std::llround(static_cast<double>(timeLeft) * 1000.0);
    if (ms < 0) ms = 0;
    long long minutes = (ms / 60000) % 60;
    long long seconds = (ms / 1000) % 60;
    long long tenths = (ms % 1000) / 100;
    return fmt::format("{} {}'{:02d}.{}", word, minutes, seconds, tenths);
}

// A label's present text is its key, so the call can be repeated: a Japanese text is no key of the
// table and stays as it is.
void CanvasController::TranslateActiveLabels() {
    for (Text* label : FindObjectsOfType<Text>())
        label->text = Localizer::LocalizedString(label->text);
}

void CanvasController::Awake() {
    PublishNewest(instance, this);
}

void CanvasController::Start() {
    TranslateActiveLabels();
    if (GameObject* banner = Find("QuarnAdBanner")) banner->SendMessage("Hide");
}

void CanvasController::ShowScore(float score) {
    if (Text* t = labScore.Get()) t->text = FormatScore(score);
}

void CanvasController::ShowTimeLeft(float timeLeft) {
    Text* t = labTime.Get();
    if (!t) return;
    // The label changes ten times a second: skip the formatting in between.
    long long tenths = std::llround(static_cast<double>(timeLeft) * 1000.0) / 100;
    // Tenths are cut from the same rounded milliseconds as in FormatTimeLeft, so equal tenths mean
    // an equal label. The start value -1 lets the first call through, for example with 900 for 90
    // s.
    if (tenths == shownTenths_) return;
    t->text = FormatTimeLeft(timeLeft);
    shownTenths_ = tenths;
}

void CanvasController::HidePanelStart() {
    if (GameObject* p = panelStart.Get()) p->SetActive(false);
}

void CanvasController::ShowLife(float amount) {
    if (Slider* s = sliderLife.Get()) s->SetValue(amount);
}

// `message` comes in as the English key and is translated here, which lets the caller keep the
// untranslated text as its result.
void CanvasController::ShowPanelFinish(float score, std::string_view message) {
    if (Text* t = textFinishMessage.Get()) t->text = Localizer::LocalizedString(message);
    if (Text* t = textFinishScore.Get()) t->text = FormatScore(score);
    if (GameObject* p = panelFinish.Get()) p->SetActive(true);
    // Has to follow SetActive(true): only active labels are found, so the finish panel's own
    // captions were passed over in Start.
    TranslateActiveLabels();
    if (GameObject* rig = controlRig.Get())
        rig->SetActive(false);
    else
        Log::Info("CanvasController: the scene has no on-screen control rig to hide");
    if (GameObject* banner = Find("QuarnAdBanner")) banner->SendMessage("Show");
    if (GameObject* interstitial = Find("QuarnInterstitial")) {
        Handle<AlertViewController> alert =
            gameObject().GetComponentInChildren<AlertViewController>();
        interstitial->SendMessage("ShowLoadingSlider", alert);
    }
}

}  // namespace dash
