// Shows an app-open ad when the app comes back to the foreground: the ad
// loaded at an earlier return, if it is less than APPOPEN_TIMEOUT (4 h, on
// the device's local clock) old; otherwise that return starts a load for the
// next one. Hides the banner while its ad is on screen. The other ad
// components discard the stored ad with "DestroyAppOpenAd". No app-open ad
// is loaded in child mode. A single instance kept across scenes, on the
// object "QuarnOpenAd".
#pragma once

#include <chrono>
#include <memory>

#include "ads/MobileAds.h"
#include "engine/core/GameObject.h"
#include "engine/core/LocalClock.h"

namespace dash {

class QuarnOpenAd : public Component {
public:
    static inline Handle<QuarnOpenAd> instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    /// "DestroyAppOpenAd".
    bool HandleMessage(std::string_view message, const MessageArg& arg) override;

    /// An ad is held, can be shown now, and the local clock is strictly
    /// before its expiry time.
    bool IsAppOpenAdAvailable() const;
    /// The app-state notifier's handler.
    void OnAppStateChanged(ads::AppState state);
    void ShowAppOpenAd();
    void DestroyAppOpenAd();

    /// An ad is held (loaded, maybe shown or expired).
    bool holdsAppOpenAd() const { return appOpenAd != nullptr; }

private:
    Sequence Begin();
    void LoadOpenAd();
    void OnLoaded(std::shared_ptr<ads::AppOpenAd> ad, const ads::LoadAdError* error);

    const std::chrono::hours APPOPEN_TIMEOUT{4};
    std::shared_ptr<ads::AppOpenAd> appOpenAd;
    LocalTime appOpenExpireTime{};
    ads::AppState appState = ads::AppState::Background;
    bool gaveWay_ = false;
    int subscription_ = 0;
};

}  // namespace dash
