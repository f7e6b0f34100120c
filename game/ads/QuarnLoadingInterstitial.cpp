/*
 * Runs the loading scene as a chain: wait for the flags, load an ad, play the slider, show the ad,
 * go to "Main". Each outcome of the load continues to the slider, so a failed load still leads to
 * "Main". The chain ends by setting gotoMainFlg, which Update turns into the scene switch.
 */
#include "game/ads/QuarnLoadingInterstitial.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "game/ads/AdLog.h"
#include "game/ads/AdSupport.h"
#include "game/ads/LoadingSlider.h"
#include "game/ads/QuarnAdInit.h"

namespace dash {

void QuarnLoadingInterstitial::Start() {
    LocalizeActiveLabels();
    NoteMissingAdInit("QuarnInterstitial");
    StartSequence(Begin());
}

Sequence QuarnLoadingInterstitial::Begin() {
    co_await WaitUntil(IsATTChecked);
    // QuarnInterstitial logs the same text, so AdLogBook counts both under one key.
    AdLog("QuarnInterstitial: ATT status checked");
    co_await WaitUntil(IsMobileAdInitialized);
    AdLog("QuarnInterstitial: AdMob SDK init checked");
    // Must be set before the load starts, because OnLoaded passes it to the slider.
    avc = FindObjectOfType<AlertViewController>();
    LoadInterstitial();
}

void QuarnLoadingInterstitial::Update() {
    if (gotoMainFlg) DoMain();
}

void QuarnLoadingInterstitial::DoMain() {
    // The switch happens at the frame's end; once is enough.
    if (mainAsked_) return;
    // gotoMainFlg stays set, so Update keeps calling this until the scene is gone; the flag stops
    // repeated loads.
    mainAsked_ = true;
    Application::StartActivityIndicator();
    SceneManager::LoadScene("Main", LoadSceneMode::Single);
}

// Leaving for "Main" destroys this component, and the ad it holds is released here.
void QuarnLoadingInterstitial::OnDestroy() {
    if (!interstitialAd) return;
    AdLog("QuarnAdLoading:Destroy interstitial");
    interstitialAd->Destroy();
    interstitialAd.reset();
}

void QuarnLoadingInterstitial::LoadInterstitial() {
    std::string adUnitId = AdUnitId(QuarnAdInit::AdType::Interstitial);
    ads::AdRequest request;
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    AdLog("QuarnAdLoading: Loading Ad");
    // The handle lets an answer that arrives after the scene has gone be dropped.
    ads::InterstitialAd::Load(
        adUnitId, request, [self = Handle<QuarnLoadingInterstitial>(this)](auto ad, const auto* e) {
            if (QuarnLoadingInterstitial* me = self.Get()) me->OnLoaded(std::move(ad), e);
        });
}

void QuarnLoadingInterstitial::OnLoaded(std::shared_ptr<ads::InterstitialAd> ad,
                                        const ads::LoadAdError* error) {
    if (error) {
        AdLog("Loading Interstitial ad failed to load with error: " + error->GetMessage());
    } else if (ad) {
        AdLog("Loading Interstitial ad loaded.");
        interstitialAd = std::move(ad);
        // Attached before the ad can be shown: once it is on screen, its closing is what moves the
        // scene on. The callback only sets the flag and leaves the switch to Update.
        interstitialAd->OnAdFullScreenContentClosed = [self =
                                                           Handle<QuarnLoadingInterstitial>(this)] {
            AdLog("Loading Interstitial ad closed.");
            if (QuarnLoadingInterstitial* me = self.Get()) me->gotoMainFlg = true;
        };
    } else {
        AdLog("Loading Interstitial ad failed to load.");
    }
    // Runs on error and on a null ad too. After an error interstitialAd is empty, so the slider
    // plays, ShowInterstitial sets the flag and the next Update switches.
    ShowLoadingSlider(avc);
}

void QuarnLoadingInterstitial::ShowLoadingSlider(Handle<AlertViewController> view) {
    AdLog("QuarnAdLoading: ShowLoadingSlider called.");
    // With false the OK button stays hidden, so the player cannot dismiss the view while the scene
    // is about to change.
    StartSequence(LoadingSlider(
        view, [this] { ShowInterstitial(); }, false));
}

void QuarnLoadingInterstitial::ShowInterstitial() {
    if (interstitialAd && interstitialAd->CanShowAd()) {
        SendToObject("QuarnOpenAd", "DestroyAppOpenAd");
        interstitialAd->Show();  // "Main" follows when it closes
        return;
    }
    // No ad means no close callback, so the flag must be set here or the scene would never leave.
    gotoMainFlg = true;
}

}  // namespace dash
