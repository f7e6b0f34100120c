/*
 * Holds one interstitial in reserve and shows it on request. Start waits for the readiness flags
 * and loads the first ad; a later request either plays the slider and shows that ad or starts
 * another load. The request count lives on the Engine, so reloading the scene does not bring the
 * skipped requests back.
 */
#include "game/ads/QuarnInterstitial.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "game/ads/AdLog.h"
#include "game/ads/AdSupport.h"
#include "game/ads/LoadingSlider.h"
#include "game/ads/QuarnAdInit.h"

namespace dash {

namespace {
/// The request count lives as long as the app run (the Engine), across scenes.
struct InterstitialRun : EngineSystem {
    int preCount = 0;
};
// Returns a reference, so ShowLoadingSlider increments the stored count itself.
int& PreCountOfRun() {
    return Engine::Get().System<InterstitialRun>().preCount;
}
}  // namespace

int QuarnInterstitial::preCount() {
    return PreCountOfRun();
}

void QuarnInterstitial::Start() {
    NoteMissingAdInit("QuarnInterstitial");
    StartSequence(Begin());
}

Sequence QuarnInterstitial::Begin() {
    co_await WaitUntil(IsATTChecked);
    AdLog("QuarnInterstitial: ATT status checked");
    co_await WaitUntil(IsMobileAdInitialized);
    AdLog("QuarnInterstitial: AdMob SDK init checked");
    LoadInterstitial();
}

void QuarnInterstitial::OnDestroy() {
    if (!interstitialAd) return;
    AdLog("QuarnInterstitial:Destroy interstitial");
    interstitialAd->Destroy();
    interstitialAd.reset();
}

bool QuarnInterstitial::HandleMessage(std::string_view message, const MessageArg& arg) {
    if (message != "ShowLoadingSlider") return false;
    Handle<AlertViewController> avc;
    // The pointer form of any_cast gives null on another type instead of throwing; avc then stays
    // empty and the slider merely takes its time.
    if (auto* handle = std::any_cast<Handle<AlertViewController>>(&arg)) avc = *handle;
    ShowLoadingSlider(avc);
    return true;
}

void QuarnInterstitial::LoadInterstitial() {
    std::string adUnitId = AdUnitId(QuarnAdInit::AdType::Interstitial);
    ads::AdRequest request;
    // The held ad is given up before the new one arrives, so until the load succeeds there is
    // nothing to show.
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    AdLog("QuarnInterstitial: Loading Ad");
    // The answer comes later, perhaps after a scene change, so the handle is checked before use.
    ads::InterstitialAd::Load(adUnitId, request,
                              [self = Handle<QuarnInterstitial>(this)](auto ad, const auto* error) {
                                  if (QuarnInterstitial* me = self.Get())
                                      me->OnLoaded(std::move(ad), error);
                              });
}

void QuarnInterstitial::OnLoaded(std::shared_ptr<ads::InterstitialAd> ad,
                                 const ads::LoadAdError* error) {
    // A failed load is not retried here; the next request past the skip limit starts another.
    if (error) {
        AdLog("Interstitial ad failed to load with error: " + error->GetMessage());
        return;
    }
    if (!ad) {
        AdLog("Interstitial ad failed to load.");
        return;
    }
    AdLog("Interstitial ad loaded.");
    // A second load that answers replaces (and so releases) the first ad.
    interstitialAd = std::move(ad);
}

void QuarnInterstitial::ShowLoadingSlider(Handle<AlertViewController> avc) {
    AdLog("QuarnInterstitial: ShowLoadingSlider called.");
    int& count = PreCountOfRun();
    ++count;
    // With MaxPreCount 3, requests 1 to 3 stop here and the fourth goes on. The count is never
    // reset, so later requests in the run are not skipped.
    if (count <= MaxPreCount) {
        // The line names the limit, not the count.
        AdLog(fmt::format("QuarnInterstitial: skip {} times.", MaxPreCount));
        return;
    }
    if (interstitialAd && interstitialAd->CanShowAd()) {
        AdLog("QuarnInterstitial: show interstitial");
        // Capturing `this` relies on the sequence ending with its owner. Passing true brings the
        // OK button back once the slider is full.
        StartSequence(LoadingSlider(
            avc, [this] { ShowInterstitial(); }, true));
        return;
    }
    AdLog(interstitialAd ? "QuarnInterstitial: canShowAd failed. Reload it"
                         : "QuarnInterstitial: not yet loaded.");
    // This request shows nothing; the new ad serves a later one. An ad that was already shown is
    // still held, so it is replaced here too.
    LoadInterstitial();
}

void QuarnInterstitial::ShowInterstitial() {
    // Checked again because the slider ran for about two seconds since the last check, and the ad
    // may have been lost or replaced.
    if (!interstitialAd || !interstitialAd->CanShowAd()) return;
    SendToObject("QuarnOpenAd", "DestroyAppOpenAd");
    interstitialAd->Show();
}

}  // namespace dash
