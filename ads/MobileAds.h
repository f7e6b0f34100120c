// The mobile-ads SDK as the game sees it: start-up, interstitial and
// app-open ads, banners, and the app-state notifier. The calls go to the
// provider behind them (AdsProvider.h; the simulated one by default).
//
//   MobileAds::SetRequestConfiguration(config);
//   MobileAds::Initialize([](const InitializationStatus&) { ready = true; });
//   InterstitialAd::Load(id, AdRequest{}, [](std::shared_ptr<InterstitialAd> ad,
//                                            const LoadAdError* error) { ... });
//   if (ad && ad->CanShowAd()) ad->Show();
//
// Rules worth knowing:
// - Calls are made on the frame loop. Every handler is called on the frame
//   loop too, at the start of a frame (the provider's answers are queued,
//   from whatever thread they come, and AdsSystem drains the queue each
//   frame), and never inside the call that asked for it.
// - An ad belongs to whoever holds it. Destroy() (or dropping the last
//   reference) releases it: it can no longer be shown and its handlers are
//   no longer called. A load whose handler is empty drops its ad.
// - A scene change can remove a component before its answer comes: a
//   handler that reaches a component holds a Handle to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dash::ads {

// ---- Start-up -------------------------------------------------------------

enum class TagForChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };

/// Settings every ad request carries.
struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment =
        TagForChildDirectedTreatment::Unspecified;
    std::vector<std::string> testDeviceIds;  ///< devices that get test ads
};

/// What initialisation reports: each mediation adapter and whether it is ready.
struct InitializationStatus {
    std::vector<std::pair<std::string, bool>> adapters;
};

/// An ad request. The game sets no targeting options, so it has none.
struct AdRequest {};

/// Why a load (or a show) failed.
struct LoadAdError {
    std::string message;
    const std::string& GetMessage() const { return message; }
};

class MobileAds {
public:
    static void SetRequestConfiguration(const RequestConfiguration& configuration);
    /// `onComplete` is called once, when the SDK is ready.
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    /// Volume of the ads' sound, 0 (muted) to 1; held to that range.
    static void SetApplicationVolume(float volume);
    /// iOS only: pause the app while it is in the background.
    static void SetiOSAppPauseOnBackground(bool pause);
};

// ---- The app-state notifier -------------------------------------------------

enum class AppState { Background = 0, Foreground = 1 };
/// "Background" or "Foreground".
const char* NameOf(AppState state);

/// Reports each move of the app to the background or the foreground (not
/// the state it starts in).
class AppStateEventNotifier {
public:
    /// Returns the id to unsubscribe with.
    static int Subscribe(std::function<void(AppState)> handler);
    static void Unsubscribe(int id);
};

// ---- Full-screen ads --------------------------------------------------------

enum class AdFormat { Interstitial, AppOpen, Banner };

/// A loaded interstitial or app-open ad.
class FullScreenAd {
public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    /// True while it is loaded, not shown yet, not expired and not destroyed.
    bool CanShowAd() const;
    /// Shows it full screen; Opened follows, then Closed when the user closes
    /// it, or Failed when it cannot be shown.
    void Show();
    /// Releases it; nothing is called on it afterwards.
    void Destroy();
    bool destroyed() const { return destroyed_; }
    AdFormat format() const { return format_; }
    uint64_t id() const { return id_; }

    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const LoadAdError&)> OnAdFullScreenContentFailed;
    std::function<void()> OnAdClicked;

protected:
    FullScreenAd(uint64_t id, AdFormat format);

private:
    uint64_t id_;
    AdFormat format_;
    bool destroyed_ = false;
};

class InterstitialAd : public FullScreenAd {
public:
    /// Gets the loaded ad, or a load error, or (rarely) neither.
    using LoadHandler = std::function<void(std::shared_ptr<InterstitialAd>, const LoadAdError*)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadHandler handler);
    explicit InterstitialAd(uint64_t id) : FullScreenAd(id, AdFormat::Interstitial) {}
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadHandler = std::function<void(std::shared_ptr<AppOpenAd>, const LoadAdError*)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadHandler handler);
    explicit AppOpenAd(uint64_t id) : FullScreenAd(id, AdFormat::AppOpen) {}
};

// ---- Banners --------------------------------------------------------------

/// A banner's size in screen pixels.
struct AdSize {
    /// As a width: the screen's full width.
    static constexpr int FullWidth = -1;
    int width = 320;
    int height = 50;
    /// The anchored adaptive size for the screen's current orientation at
    /// `width` pixels (FullWidth for the whole screen): the height suits the
    /// width and the screen.
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
};

enum class AdPosition { Top, Bottom };

/// A banner at an edge of the screen. Shown from its first load on unless
/// hidden; it loads once per LoadAd.
class BannerView {
public:
    BannerView(const std::string& adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    bool destroyed() const { return destroyed_; }
    uint64_t id() const { return id_; }
    AdSize size() const { return size_; }

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const LoadAdError&)> OnBannerAdLoadFailed;
    std::function<void()> OnAdClicked;

private:
    uint64_t id_;
    AdSize size_;
    bool destroyed_ = false;
};

}  // namespace dash::ads
