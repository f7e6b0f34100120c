/*
 * Puts the ad components into a scene while it is being built, each on an object of its own, and
 * assembles the alert panel from UI parts. The functions keep no state, so a second call adds a
 * second object. The panel's label, slider and button are linked to its controller before it is
 * returned.
 */
#include "content/AdObjects.h"

#include "content/UiBuilder.h"
#include "game/ads/LoadingSlider.h"
#include "game/ads/QuarnATT.h"
#include "game/ads/QuarnAdBanner.h"
#include "game/ads/QuarnAdInit.h"
#include "game/ads/QuarnInterstitial.h"
#include "game/ads/QuarnOpenAd.h"

namespace dash {

// Settled at compile time, so switching controllers needs a rebuild.
LoadingController BuiltLoadingController() {
#ifdef DASH_LOADING_OPEN_AD
    return LoadingController::OpenAd;
#else
    return LoadingController::Interstitial;
#endif
}

void AddAdBootstrap(Scene& scene, bool withGate) {
    // No child-directed requests and no test devices in the shipped scenes.
    scene.CreateObject("QuarnAdInit")->AddComponent<QuarnAdInit>();
    if (withGate) scene.CreateObject("QuarnATT")->AddComponent<QuarnATT>();
    scene.CreateObject("QuarnOpenAd")->AddComponent<QuarnOpenAd>();
}

void AddAdBanner(Scene& scene) {
    scene.CreateObject("QuarnAdBanner")->AddComponent<QuarnAdBanner>()->keepAcrossScenes = true;
}

void AddInterstitial(Scene& scene) {
    scene.CreateObject("QuarnInterstitial")->AddComponent<QuarnInterstitial>();
}

// Children are placed from the panel's centre: in its 150 units of height the label spans 25 to 65
// and the button -70 to -20, with the bar between them.
AlertViewController* AddAlertView(Scene& scene, GameObject* parent, const char* name, Vector2 at,
                                  const char* message) {
    const Vector2 centre{0.5f, 0.5f};
    GameObject* view = ui::AddRect(scene, parent, name, centre, at, {560, 150});
    view->AddComponent<Image>()->color = {0.1f, 0.1f, 0.15f, 0.85f};
    auto* alert = view->AddComponent<AlertViewController>();
    alert->textMessage =
        ui::AddLabel(scene, view, "TextMessage", message, centre, {0, 45}, {520, 40}, 26);
    GameObject* bar = ui::AddRect(scene, view, "SliderLoading", centre, {0, 0}, {480, 16});
    bar->AddComponent<Image>()->color = {1, 1, 1, 0.3f};
    auto* slider = bar->AddComponent<Slider>();
    slider->minValue = 0;
    // The bar's value is in seconds, not a fraction.
    slider->maxValue = kLoadingSliderSeconds;
    alert->sliderLoading = slider;
    Button* ok =
        ui::AddButton(scene, view, "ButtonOk", "LabelOk", "OK", centre, {0, -45}, {160, 50});
    // Holds a handle instead of the raw pointer, so a press after the controller is gone does
    // nothing.
    ok->onClick.push_back([view = Handle<AlertViewController>(alert)] {
        if (AlertViewController* v = view.Get()) v->DoButtonOkPressed();
    });
    alert->buttonOk = ok;
    return alert;
}

}  // namespace dash
