// What the ad components share: the readiness flags as wait conditions, the
// scene's labels passed through the localiser, and messages to the ad
// objects reached by name.
//
//   co_await WaitUntil(IsATTChecked);
//   AdLog("QuarnAdBanner: ATT status checked");
//   co_await WaitUntil(IsMobileAdInitialized);
//   AdLog("QuarnAdBanner: AdMob SDK init checked");
#pragma once

#include <string>
#include <string_view>

#include "game/ads/QuarnAdInit.h"

namespace dash {

/// QuarnAdInit's flags; false while there is no QuarnAdInit.
bool IsATTChecked();
bool IsMobileAdInitialized();
/// QuarnAdInit's ad unit for `type`; empty while there is no QuarnAdInit.
std::string AdUnitId(QuarnAdInit::AdType type);
/// Logs "<prefix>: QuarnAdInit is not found; waiting for it" when there is
/// none yet: the component's readiness wait then waits for one.
void NoteMissingAdInit(std::string_view prefix);
/// Every active text label of the loaded scenes passed through the localiser.
void LocalizeActiveLabels();
/// Sends `message` to the active scene object named `object`, if there is one.
void SendToObject(std::string_view object, std::string_view message);

}  // namespace dash
