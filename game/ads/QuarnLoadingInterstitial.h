// The loading scene's controller, interstitial kind: once ads are ready it
// loads an interstitial, runs the loading slider on the scene's alert view
// (whatever the load brought), shows the interstitial, and switches to the
// title scene "Main" when it closes, or at once when none can be shown.
#pragma once

#include <memory>

#include "ads/MobileAds.h"
#include "game/ads/AlertViewController.h"

namespace dash {

class QuarnLoadingInterstitial : public Component {
public:
    /// Set: the scene switches to "Main" (checked every frame).
    bool gotoMainFlg = false;
    /// The scene's alert view, found at start.
    Handle<AlertViewController> avc;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Starts the busy indicator and switches to "Main" (survivors stay).
    void DoMain();

private:
    Sequence Begin();
    void LoadInterstitial();
    void ShowLoadingSlider(Handle<AlertViewController> view);
    void ShowInterstitial();
    void OnLoaded(std::shared_ptr<ads::InterstitialAd> ad, const ads::LoadAdError* error);

    std::shared_ptr<ads::InterstitialAd> interstitialAd;
    bool mainAsked_ = false;
};

}  // namespace dash
