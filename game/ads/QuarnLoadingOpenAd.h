// The loading scene's controller, app-open kind: once ads are ready it
// loads one app-open ad (none in child mode), runs the loading slider on the
// scene's alert view, shows the ad, and switches to "Main" when it closes,
// or at once when none can be shown. No expiry rule, no banner, no messages
// to the other ad components.
#pragma once

#include <memory>

#include "ads/MobileAds.h"
#include "game/ads/AlertViewController.h"

namespace dash {

class QuarnLoadingOpenAd : public Component {
public:
    /// The scene's alert view, found at start.
    Handle<AlertViewController> avc;
    /// Set: the scene switches to "Main" (checked every frame).
    bool gotoMainFlg = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// An ad is held and can be shown now.
    bool IsAppOpenAdAvailable() const;
    /// The slider's final step: shows the ad, or goes on to "Main".
    void ShowAppOpenAd();
    void DestroyAppOpenAd();
    /// Switches to "Main" (survivors stay).
    void DoMain();

private:
    Sequence Begin();
    void LoadOpenAd();
    void ShowLoadingSlider(Handle<AlertViewController> view);
    void OnLoaded(std::shared_ptr<ads::AppOpenAd> ad, const ads::LoadAdError* error);

    std::shared_ptr<ads::AppOpenAd> appOpenAd;
    bool mainAsked_ = false;
};

}  // namespace dash
