/*
 * Creates the bottom banner once both readiness flags are set, and shows or hides it on request.
 * Start launches a sequence that waits for the flags and then builds and loads the view. Requests
 * go to wanted_ as well as to the view, so one made during the wait is not lost.
 */
#include "game/ads/QuarnAdBanner.h"

#include "engine/core/SingleInstance.h"
#include "game/ads/AdLog.h"
#include "game/ads/AdSupport.h"
#include "game/ads/QuarnAdInit.h"

namespace dash {

void QuarnAdBanner::Awake() {
    if (!keepAcrossScenes) return;
    if (QuarnAdBanner* existing = instance.Get(); existing && existing != this) {
        AdLog("QuarnAdBanner is already existed.");
        RemoveDuplicate(gameObject());
        // Start reads this flag, so a duplicate whose Start still runs makes no second banner.
        gaveWay_ = true;
        // The survivor may have been hidden in the previous scene; this brings it back.
        existing->Show();
        return;
    }
    instance = this;
    DontDestroyOnLoad(&gameObject());
}

void QuarnAdBanner::Start() {
    if (gaveWay_) return;
    NoteMissingAdInit("QuarnAdBanner");
    StartSequence(Begin());
}

Sequence QuarnAdBanner::Begin() {
    co_await WaitUntil(IsATTChecked);
    AdLog("QuarnAdBanner: ATT status checked");
    co_await WaitUntil(IsMobileAdInitialized);
    AdLog("QuarnAdBanner: AdMob SDK init checked");
    DoAdBanner();
}

void QuarnAdBanner::DoAdBanner() {
    std::string adUnitId = AdUnitId(QuarnAdInit::AdType::Banner);
    if (bannerView_) {
        AdLog("QuarnAdBanner bannerView destroyed.");
        bannerView_->Destroy();
        bannerView_.reset();
    }
    ads::AdSize size = ads::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
        ads::AdSize::FullWidth);
    bannerView_ = std::make_unique<ads::BannerView>(adUnitId, size, ads::AdPosition::Bottom);
    // Attached before LoadAd, so the handler is in place when the ad arrives.
    bannerView_->OnAdClicked = [] {
        AdLog("Banner ad clicked.");
        SendToObject("QuarnOpenAd", "DestroyAppOpenAd");
    };
    AdLog("QuarnAdBanner: Loading Ad");
    bannerView_->LoadAd(ads::AdRequest{});
    // Only Hidden needs action, as Nothing and Shown leave the new view as it is. A Hide during
    // the wait finds no view and just sets wanted_; it takes effect here.
    if (wanted_ == Wanted::Hidden) bannerView_->Hide();
}

void QuarnAdBanner::Show() {
    AdLog("QuarnAdBanner: Show");
    wanted_ = Wanted::Shown;
    if (bannerView_) bannerView_->Show();
}

void QuarnAdBanner::Hide() {
    AdLog("QuarnAdBanner: Hide");
    wanted_ = Wanted::Hidden;
    if (bannerView_) bannerView_->Hide();
}

bool QuarnAdBanner::HandleMessage(std::string_view message, const MessageArg&) {
    if (message == "Show") {
        Show();
        return true;
    }
    if (message == "Hide") {
        Hide();
        return true;
    }
    return false;
}

// Also runs for a duplicate or a component still waiting; neither has a view, so nothing is
// logged.
void QuarnAdBanner::OnDestroy() {
    if (!bannerView_) return;
    AdLog("QuarnAdBanner:Destroy bannerView");
    bannerView_->Destroy();
    bannerView_.reset();
}

}  // namespace dash
