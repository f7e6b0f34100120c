// The loading slider with which a full-screen ad is announced, run on an
// alert view by the interstitial and app-open layers:
//
//   StartSequence(LoadingSlider(avc, [this] { ShowInterstitial(); }, true));
//
// Hides the view's OK button, then each frame adds the frame's time step to
// the elapsed seconds and sets the slider to them, until they reach 2; then
// (with `showOkAtEnd`) shows OK again, waits for the end of that frame and
// runs `finalStep`. Without a view it only takes the time. Started on its
// owner, it ends (without the final step) when the owner goes.
#pragma once

#include <functional>

#include "engine/core/Sequence.h"
#include "game/ads/AlertViewController.h"

namespace dash {

/// How long the slider takes to fill.
inline constexpr float kLoadingSliderSeconds = 2.0f;

Sequence LoadingSlider(Handle<AlertViewController> avc, std::function<void()> finalStep,
                       bool showOkAtEnd);

}  // namespace dash
