// The ads runtime of one Engine: the provider behind MobileAds.h, the queue
// of its answers, and the ads and handlers waiting for them. Made on first
// use (with a simulated provider on default settings); the app gives it the
// configured provider before the first scene.
//
//   auto& ads = Engine::Get().System<ads::AdsSystem>();
//   ads.SetProvider(std::make_unique<ads::SimulatedAds>(config, seed));
//
// Each frame, in the input step after the pointer events, the provider is
// updated and the queue drained: every handler the game registered runs
// there, on the frame loop. The app's moves to the background and back
// (engine/core/AppFocus.h) reach the app-state notifier the same way.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "ads/AdsProvider.h"
#include "engine/core/Engine.h"

namespace dash::ads {

class AdsSystem : public EngineSystem {
public:
    AdsSystem();
    ~AdsSystem() override;
    /// After input, the user interface's pointer events and the virtual axes.
    int Priority() const override { return -70; }
    void BeginFrame() override;

    /// The provider from now on. Ads of the old one are forgotten: give the
    /// provider before the first SDK call.
    void SetProvider(std::unique_ptr<AdsProvider> provider);
    AdsProvider& provider() { return *provider_; }
    /// The provider as type P, or nullptr when it is another.
    template <class P>
    P* ProviderAs() {
        return dynamic_cast<P*>(provider_.get());
    }

    /// True on the thread that runs the frames (the one that made the system).
    bool OnFrameLoop() const { return std::this_thread::get_id() == loopThread_; }
    /// Handlers called so far, and those of them called off the frame loop
    /// (a broken queue; always 0 otherwise).
    struct Deliveries {
        uint64_t handlers = 0;
        uint64_t offFrameLoop = 0;
    };
    Deliveries deliveries() const { return deliveries_; }

    // ---- For the SDK calls (MobileAds.cpp) ------------------------------------

    uint64_t NextId() { return nextId_++; }
    void AddInitHandler(std::function<void(const InitializationStatus&)> handler);
    using LoadDone = std::function<void(uint64_t id, bool loaded, const LoadAdError* error)>;
    void AddPendingLoad(uint64_t id, LoadDone done);
    void Register(FullScreenAd& ad) { fullScreen_[ad.id()] = &ad; }
    void Unregister(const FullScreenAd& ad) { fullScreen_.erase(ad.id()); }
    void Register(BannerView& banner) { banners_[banner.id()] = &banner; }
    void Unregister(const BannerView& banner) { banners_.erase(banner.id()); }
    int SubscribeAppState(std::function<void(AppState)> handler);
    void UnsubscribeAppState(int id);

private:
    void Deliver(const AdEvent& event);
    /// Runs a handler, keeping the delivery counts.
    template <class F, class... Args>
    void Call(const F& handler, Args&&... args);

    std::unique_ptr<AdsProvider> provider_;
    AdEventQueue queue_;
    std::vector<AdEvent> draining_;  // kept between frames: an idle frame allocates nothing
    std::thread::id loopThread_;
    Deliveries deliveries_;
    uint64_t nextId_ = 1;
    int focusSubscription_ = 0;

    std::vector<std::function<void(const InitializationStatus&)>> initHandlers_;
    std::map<uint64_t, LoadDone> pendingLoads_;
    std::map<uint64_t, FullScreenAd*> fullScreen_;
    std::map<uint64_t, BannerView*> banners_;
    std::vector<std::pair<int, std::function<void(AppState)>>> appStateHandlers_;
    int nextAppStateId_ = 1;
};

}  // namespace dash::ads
