// Keeps one interstitial loaded during play and shows it when a run ends.
// The HUD's finish panel sends "ShowLoadingSlider" (with its alert view) to
// the object "QuarnInterstitial": the first MaxPreCount requests of an app
// run are skipped; after that each one runs the 2 s loading slider and then
// shows the loaded interstitial, or starts a new load when none is showable.
// A fresh component comes with each load of its scene; the count of
// requests is the app run's.
#pragma once

#include <memory>

#include "ads/MobileAds.h"
#include "game/ads/AlertViewController.h"

namespace dash {

class QuarnInterstitial : public Component {
public:
    /// Show requests skipped at the start of each app run.
    int MaxPreCount = 3;

    void Start() override;
    void OnDestroy() override;
    /// "ShowLoadingSlider", with a Handle<AlertViewController> (or none).
    bool HandleMessage(std::string_view message, const MessageArg& arg) override;

    void ShowLoadingSlider(Handle<AlertViewController> avc);

    /// Show requests received in this app run (all QuarnInterstitial objects).
    static int preCount();
    /// An interstitial is held (loaded, maybe shown already).
    bool holdsInterstitial() const { return interstitialAd != nullptr; }

private:
    Sequence Begin();
    void LoadInterstitial();
    void ShowInterstitial();
    void OnLoaded(std::shared_ptr<ads::InterstitialAd> ad, const ads::LoadAdError* error);

    std::shared_ptr<ads::InterstitialAd> interstitialAd;
};

}  // namespace dash
