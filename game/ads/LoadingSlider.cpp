/*
 * Drives a slider from frame time as a coroutine. The view, button and slider are looked up again
 * at each use, because any of them may vanish between frames.
 */
#include "game/ads/LoadingSlider.h"

#include "engine/core/Time.h"

namespace dash {

namespace {
void SetOkShown(const Handle<AlertViewController>& avc, bool shown) {
    if (AlertViewController* view = avc.Get())
        if (Button* ok = view->buttonOk.Get()) ok->gameObject().SetActive(shown);
}
}  // namespace

Sequence LoadingSlider(Handle<AlertViewController> avc, std::function<void()> finalStep,
                       bool showOkAtEnd) {
    SetOkShown(avc, false);
    float elapsed = 0;
    do {
        // The value is not clamped: steps of 0.3 s give 0.3, 0.6 and so on up to 2.1, and the loop
        // ends after seven frames.
        elapsed += Time::deltaTime();
        if (AlertViewController* view = avc.Get())
            if (Slider* slider = view->sliderLoading.Get()) slider->SetValue(elapsed);
        co_await EndOfFrame();
    } while (elapsed < kLoadingSliderSeconds);
    if (showOkAtEnd) SetOkShown(avc, true);
    co_await EndOfFrame();
    if (finalStep) finalStep();
}

}  // namespace dash
