#include "game/ads/QuarnATT.h"

#include "game/ads/AdLog.h"
#include "game/ads/QuarnAdInit.h"

namespace dash {

void QuarnATT::Start() {
    StartSequence(Gate());
}

Sequence QuarnATT::Gate() {
    co_await EndOfFrame();
    AdLog("QuarnATT: ATT is skipped(android).");
    // The flag lives on QuarnAdInit: a gate that came first waits for it.
    while (!QuarnAdInit::instance) co_await NextFrame();
    QuarnAdInit::instance->isATTChecked = true;
}

}  // namespace dash
