/*
 * Runs the loading scene with an app-open ad: wait for the flags, load, play the slider, show,
 * then switch to "Main". Child mode skips the load but not the slider, so the scene takes the same
 * path to its end. The close callback and the no-ad branch both set gotoMainFlg, and Update does
 * the switch.
 */
#include "game/ads/QuarnLoadingOpenAd.h"

#include "engine/core/Scene.h"
#include "game/ads/AdLog.h"
#include "game/ads/AdSupport.h"
#include "game/ads/LoadingSlider.h"
#include "game/ads/QuarnAdInit.h"

namespace dash {

void QuarnLoadingOpenAd::Start() {
    LocalizeActiveLabels();
    NoteMissingAdInit("QuarnOpenAd");
    StartSequence(Begin());
}

Sequence QuarnLoadingOpenAd::Begin() {
    co_await WaitUntil(IsATTChecked);
    AdLog("QuarnOpenAd: ATT status checked");
    co_await WaitUntil(IsMobileAdInitialized);
    AdLog("QuarnOpenAd: AdMob SDK init checked");
    // Looked up before LoadOpenAd, which in child mode uses it at once.
    avc = FindObjectOfType<AlertViewController>();
    LoadOpenAd();
}

// Polling a flag keeps the scene switch out of the ad's close callback.
void QuarnLoadingOpenAd::Update() {
    if (gotoMainFlg) DoMain();
}

void QuarnLoadingOpenAd::DoMain() {
    // The flag that leads here is not cleared, so later frames call again; only the first call
    // loads "Main".
    if (mainAsked_) return;
    mainAsked_ = true;
    SceneManager::LoadScene("Main", LoadSceneMode::Single);
}

void QuarnLoadingOpenAd::OnDestroy() {
    DestroyAppOpenAd();
}

// False both when no ad is held and when the held one cannot be shown, so callers need no null
// check of their own.
bool QuarnLoadingOpenAd::IsAppOpenAdAvailable() const {
    return appOpenAd && appOpenAd->CanShowAd();
}

void QuarnLoadingOpenAd::LoadOpenAd() {
    QuarnAdInit* init = QuarnAdInit::instance.Get();
    if (init && init->isChildMode) {
        AdLog("QuarnOpenAd: Childmode in Android, so skip loading");
        // appOpenAd is empty on this path, so once the slider ends ShowAppOpenAd goes straight to
        // the flag.
        ShowLoadingSlider(avc);
        return;
    }
    std::string adUnitId = AdUnitId(QuarnAdInit::AdType::OpenAd);
    if (appOpenAd) DestroyAppOpenAd();
    AdLog("QuarnLoadingOpenAd: Loading Ad");
    // The handle is resolved when the answer arrives; if the component is gone by then, the result
    // is ignored.
    ads::AppOpenAd::Load(adUnitId, ads::AdRequest{},
                         [self = Handle<QuarnLoadingOpenAd>(this)](auto ad, const auto* error) {
                             if (QuarnLoadingOpenAd* me = self.Get())
                                 me->OnLoaded(std::move(ad), error);
                         });
}

void QuarnLoadingOpenAd::OnLoaded(std::shared_ptr<ads::AppOpenAd> ad,
                                  const ads::LoadAdError* error) {
    if (error) {
        AdLog("App open ad failed to load with error: " + error->GetMessage());
    } else if (ad) {
        AdLog("App Open ad loaded.");
        appOpenAd = std::move(ad);
        // Set before the slider starts, so the callback is in place by the time the ad is shown
        // and closed.
        appOpenAd->OnAdFullScreenContentClosed = [self = Handle<QuarnLoadingOpenAd>(this)] {
            if (QuarnLoadingOpenAd* me = self.Get()) me->gotoMainFlg = true;
        };
    } else {
        AdLog("App open ad failed to load.");
    }
    // Reached after success, error and a null ad alike; otherwise a failed load would leave the
    // player in this scene.
    ShowLoadingSlider(avc);
}

void QuarnLoadingOpenAd::ShowLoadingSlider(Handle<AlertViewController> view) {
    AdLog("QuarnLoadingOpenAd: ShowLoadingSlider called.");
    // The final step uses `this` directly, which holds because the sequence ends with this
    // component. OK is not shown again at the end.
    StartSequence(LoadingSlider(
        view, [this] { ShowAppOpenAd(); }, false));
}

void QuarnLoadingOpenAd::ShowAppOpenAd() {
    // Tested after the slider rather than at load time, since an ad may stop being showable in
    // between.
    if (IsAppOpenAdAvailable()) {
        appOpenAd->Show();  // "Main" follows when it closes
        return;
    }
    gotoMainFlg = true;
}

// Does nothing when no ad is held, so OnDestroy can call it after a failed or skipped load; the
// line is logged only for a real release.
void QuarnLoadingOpenAd::DestroyAppOpenAd() {
    if (!appOpenAd) return;
    AdLog("Destroy AppOpenAd");
    appOpenAd->Destroy();
    appOpenAd.reset();
}

}  // namespace dash
