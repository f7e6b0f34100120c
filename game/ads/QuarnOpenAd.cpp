/*
 * Waits for the ATT check and the ad SDK, then subscribes to app-state changes and acts on each
 * return to the foreground: it shows the held ad if usable, else starts a load whose result is
 * stored for a later return. The notifier's handler and the load callback share appState, so an ad
 * arriving while the app is not in front is dropped. Both callbacks reach the component through a
 * handle and do nothing once it is gone.
 */
#include "game/ads/QuarnOpenAd.h"

#include "engine/core/SingleInstance.h"
#include "game/ads/AdLog.h"
#include "game/ads/AdSupport.h"
#include "game/ads/QuarnAdInit.h"

namespace dash {

void QuarnOpenAd::Awake() {
    gaveWay_ = !PublishSurvivor(instance, this);
}

void QuarnOpenAd::Start() {
    // An instance that gave way does not subscribe, so one return to the foreground is not handled
    // twice.
    if (gaveWay_) return;
    NoteMissingAdInit("QuarnOpenAd");
    StartSequence(Begin());
}

Sequence QuarnOpenAd::Begin() {
    co_await WaitUntil(IsATTChecked);
    AdLog("QuarnOpenAd: ATT status checked");
    co_await WaitUntil(IsMobileAdInitialized);
    AdLog("QuarnOpenAd: AdMob SDK init checked");
    // Subscribing last means that a foreground event before both checks have passed starts no
    // load.
    subscription_ =
        ads::AppStateEventNotifier::Subscribe([self = Handle<QuarnOpenAd>(this)](ads::AppState s) {
            if (QuarnOpenAd* me = self.Get()) me->OnAppStateChanged(s);
        });
}

void QuarnOpenAd::OnDestroy() {
    // Only at the end of the app run: nothing may call into it afterwards.
    if (subscription_) ads::AppStateEventNotifier::Unsubscribe(subscription_);
    subscription_ = 0;
    if (appOpenAd) appOpenAd->Destroy();
    appOpenAd.reset();
}

bool QuarnOpenAd::HandleMessage(std::string_view message, const MessageArg&) {
    if (message != "DestroyAppOpenAd") return false;
    DestroyAppOpenAd();
    return true;
}

bool QuarnOpenAd::IsAppOpenAdAvailable() const {
    return appOpenAd && appOpenAd->CanShowAd() && LocalClock::Now() < appOpenExpireTime;
}

void QuarnOpenAd::OnAppStateChanged(ads::AppState state) {
    AdLog(std::string("App State is ") + ads::NameOf(state));
    // Stored before the show or load below, because OnLoaded compares it when the result arrives.
    appState = state;
    if (state == ads::AppState::Foreground) ShowAppOpenAd();
}

void QuarnOpenAd::ShowAppOpenAd() {
    AdLog("ShowAppOpenAd is called");
    // An expired ad also leads to LoadOpenAd, which outside child mode destroys it before
    // requesting another.
    if (IsAppOpenAdAvailable())
        appOpenAd->Show();
    else
        LoadOpenAd();
}

void QuarnOpenAd::LoadOpenAd() {
    // With no QuarnAdInit instance the child-mode check is passed over and the load goes ahead.
    QuarnAdInit* init = QuarnAdInit::instance.Get();
    if (init && init->isChildMode) {
        AdLog("QuarnOpenAd: Childmode in Android, so skip loading");
        return;
    }
    std::string adUnitId = AdUnitId(QuarnAdInit::AdType::OpenAd);
    if (appOpenAd) DestroyAppOpenAd();
    AdLog("QuarnOpenAd: Loading Ad");
    ads::AppOpenAd::Load(adUnitId, ads::AdRequest{},
                         [self = Handle<QuarnOpenAd>(this)](auto ad, const auto* error) {
                             if (QuarnOpenAd* me = self.Get()) me->OnLoaded(std::move(ad), error);
                         });
}

void QuarnOpenAd::OnLoaded(std::shared_ptr<ads::AppOpenAd> ad, const ads::LoadAdError* error) {
    if (error) {
        AdLog("App open ad failed to load with error: " + error->GetMessage());
        return;
    }
    if (!ad) {
        AdLog("App open ad failed to load.");
        return;
    }
    if (appState != ads::AppState::Foreground) {
        // Destroyed here; the ad held before, if any, stays.
        AdLog("OpenAd loaded. but in background, so destroy it.");
        ad->Destroy();
        return;
    }
    AdLog("App Open ad loaded.");
    appOpenAd = std::move(ad);
    // The age counts from arrival, not from the request: an ad that arrives at 10:00 is refused
    // from 14:00 on.
    appOpenExpireTime = LocalClock::Now() + APPOPEN_TIMEOUT;
    appOpenAd->OnAdFullScreenContentOpened = [] { SendToObject("QuarnAdBanner", "Hide"); };
    appOpenAd->OnAdFullScreenContentClosed = [] { SendToObject("QuarnAdBanner", "Show"); };
}

void QuarnOpenAd::DestroyAppOpenAd() {
    if (!appOpenAd) return;
    AdLog("Destroy AppOpenAd");
    appOpenAd->Destroy();
    appOpenAd.reset();
}

}  // namespace dash
