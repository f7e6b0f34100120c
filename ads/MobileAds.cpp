// The SDK calls: each goes to the Engine's AdsSystem and its provider.
#include "ads/MobileAds.h"

#include <algorithm>
#include <utility>

#include "ads/AdsSystem.h"
#include "engine/core/Screen.h"

namespace dash::ads {

namespace {

// For calls that start something and need a system; the ones that act on an existing ad or clean
// up use ExistingSystem instead.
AdsSystem& System() {
    return Engine::Get().System<AdsSystem>();
}

/// The system, if the Engine still has one (an ad may outlive it).
AdsSystem* ExistingSystem() {
    // Exists is asked first, so Engine::Get is not called when there is no Engine.
    return Engine::Exists() ? Engine::Get().FindSystem<AdsSystem>() : nullptr;
}

// Shared by both full-screen formats. The id drawn here names the load, the provider's ad and,
// once loaded, the Ad object, so one number links all three.
template <class Ad>
void LoadFullScreen(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                    typename Ad::LoadHandler handler) {
    AdsSystem& system = System();
    uint64_t id = system.NextId();
    // Stored before the provider is asked, so an answer finds its handler however soon it is
    // posted.
    system.AddPendingLoad(id, [handler = std::move(handler)](uint64_t loadedId, bool loaded,
                                                             const LoadAdError* error) {
        // Stays null when the load failed. On success the constructor registers the ad, so its
        // later events can find it.
        std::shared_ptr<Ad> ad;
        if (loaded) ad = std::make_shared<Ad>(loadedId);
        // Without a handler the ad goes again at once (and is destroyed with it).
        if (handler) handler(std::move(ad), error);
    });
    system.provider().Load(id, format, adUnitId, request);
}

}  // namespace

void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
    System().provider().SetRequestConfiguration(configuration);
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    AdsSystem& system = System();
    // Queued before the provider starts. An empty `onComplete` is allowed: it is skipped at
    // delivery.
    system.AddInitHandler(std::move(onComplete));
    system.provider().Initialize();
}

void MobileAds::SetApplicationVolume(float volume) {
    // The provider sees only the clamped range: 1.5 becomes 1 and -0.2 becomes 0.
    System().provider().SetApplicationVolume(std::clamp(volume, 0.0f, 1.0f));
}

void MobileAds::SetiOSAppPauseOnBackground(bool pause) {
    System().provider().SetiOSAppPauseOnBackground(pause);
}

const char* NameOf(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

int AppStateEventNotifier::Subscribe(std::function<void(AppState)> handler) {
    return System().SubscribeAppState(std::move(handler));
}

void AppStateEventNotifier::Unsubscribe(int id) {
    // Does not create a system just to unsubscribe from it, so it can be called late in shutdown.
    if (AdsSystem* system = ExistingSystem()) system->UnsubscribeAppState(id);
}

// ---- Full-screen ads ----------------------------------------------------------

FullScreenAd::FullScreenAd(uint64_t id, AdFormat format) : id_(id), format_(format) {
    // Files this object's address under its id, which is why the class cannot be copied and
    // Destroy must unregister it.
    System().Register(*this);
}

FullScreenAd::~FullScreenAd() {
    Destroy();
}

bool FullScreenAd::CanShowAd() const {
    // Answered here without the provider, which was told to drop this id.
    if (destroyed_) return false;
    AdsSystem* system = ExistingSystem();
    return system && system->provider().CanShow(id_);
}

void FullScreenAd::Show() {
    if (destroyed_) return;
    if (AdsSystem* system = ExistingSystem()) system->provider().Show(id_);
}

void FullScreenAd::Destroy() {
    if (destroyed_) return;
    // Set before the handlers are cleared: releasing what they captured can run other code, and a
    // nested Destroy then returns at once.
    destroyed_ = true;
    // Frees whatever the handlers captured. Deliver runs a copy, so a handler may destroy its own
    // ad.
    OnAdFullScreenContentOpened = nullptr;
    OnAdFullScreenContentClosed = nullptr;
    OnAdFullScreenContentFailed = nullptr;
    OnAdClicked = nullptr;
    // Without a system there is no map entry and no provider ad left to release, and the flag
    // alone is enough.
    if (AdsSystem* system = ExistingSystem()) {
        system->Unregister(*this);
        system->provider().Destroy(id_);
    }
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request,
                          LoadHandler handler) {
    LoadFullScreen<InterstitialAd>(AdFormat::Interstitial, adUnitId, request, std::move(handler));
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest& request, LoadHandler handler) {
    LoadFullScreen<AppOpenAd>(AdFormat::AppOpen, adUnitId, request, std::move(handler));
}

// ---- Banners --------------------------------------------------------------------

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    // FullWidth is -1, a marker rather than a measure, so it is replaced by the screen's width
    // before the provider sees it.
    return System().provider().AdaptiveBannerSize(width == FullWidth ? Screen::width() : width);
}

BannerView::BannerView(const std::string& adUnitId, AdSize size, AdPosition position)
    : size_(size) {
    AdsSystem& system = System();
    // Drawn before Register, which files the banner under this id; the provider then uses the same
    // id in its answers.
    id_ = system.NextId();
    system.Register(*this);
    system.provider().CreateBanner(id_, adUnitId, size, position);
}

BannerView::~BannerView() {
    Destroy();
}

void BannerView::LoadAd(const AdRequest& request) {
    // As in Show and Hide, a destroyed banner ignores the call, and so does one that outlived the
    // system.
    if (destroyed_) return;
    if (AdsSystem* system = ExistingSystem()) system->provider().LoadBanner(id_, request);
}

void BannerView::Show() {
    if (destroyed_) return;
    if (AdsSystem* system = ExistingSystem()) system->provider().SetBannerVisible(id_, true);
}

void BannerView::Hide() {
    if (destroyed_) return;
    if (AdsSystem* system = ExistingSystem()) system->provider().SetBannerVisible(id_, false);
}

void BannerView::Destroy() {
    if (destroyed_) return;
    // Same order as for full-screen ads: flag, handlers, map entry, then the provider's banner.
    // The destructor comes through here too, and does nothing the second time.
    destroyed_ = true;
    OnBannerAdLoaded = nullptr;
    OnBannerAdLoadFailed = nullptr;
    OnAdClicked = nullptr;
    if (AdsSystem* system = ExistingSystem()) {
        system->Unregister(*this);
        system->provider().DestroyBanner(id_);
    }
}

}  // namespace dash::ads
