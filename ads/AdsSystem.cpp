/*
 * Carries the provider's answers to the game's handlers. Any thread may post an event; BeginFrame
 * takes them all on the frame loop, and Deliver finds the waiting load, ad or banner by id and
 * runs its handler through Call. The ad maps hold bare pointers, so an ad has to unregister before
 * it dies, and an event whose id is no longer found reaches no handler. Handlers are moved or
 * copied out before they run, because they may change the very containers they came from.
 */
#include "ads/AdsSystem.h"

#include <utility>

#include "ads/SimulatedAds.h"
#include "engine/core/AppFocus.h"

namespace dash::ads {

void AdEventQueue::Post(AdEvent event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

void AdEventQueue::TakeAll(std::vector<AdEvent>& out) {
    // Cleared before the lock, so the swap hands the queue an empty vector that keeps its
    // capacity, and posting threads wait only for the exchange.
    out.clear();
    std::lock_guard lock(mutex_);
    out.swap(events_);
}

AdsSystem::AdsSystem() : loopThread_(std::this_thread::get_id()) {
    SetProvider(std::make_unique<SimulatedAds>(SimulatedAdsConfig{}, Engine::Get().config().seed));
    // Posted rather than handled here, so app-state handlers run in the drain like the ad
    // handlers.
    focusSubscription_ = AppFocus::Subscribe([this](bool foreground) {
        AdEvent e;
        e.kind = AdEvent::Kind::AppStateChanged;
        e.foreground = foreground;
        queue_.Post(std::move(e));
    });
}

AdsSystem::~AdsSystem() {
    // First, because the callback holds `this` and writes to the queue.
    AppFocus::Unsubscribe(focusSubscription_);
    // Ads still held elsewhere point here: they are released now.
    auto fullScreen = std::move(fullScreen_);
    auto banners = std::move(banners_);
    // Destroy may unregister its ad, which would erase from a map while it is walked; the loops
    // below therefore walk the moved-out maps.
    fullScreen_.clear();
    banners_.clear();
    for (auto& [id, ad] : fullScreen) ad->Destroy();
    for (auto& [id, banner] : banners) banner->Destroy();
    // Then the provider, before the queue: a thread of its own may still post.
    provider_.reset();
}

void AdsSystem::SetProvider(std::unique_ptr<AdsProvider> provider) {
    // Whoever still waits on the old provider gets no answer. Ids are not restarted, so the new
    // provider's ads cannot be mistaken for old ones.
    pendingLoads_.clear();
    initHandlers_.clear();
    std::vector<AdEvent> stale;
    queue_.TakeAll(stale);
    provider_ = std::move(provider);
    provider_->Attach(queue_);
}

void AdsSystem::BeginFrame() {
    // Before the drain, so answers posted directly during the update are delivered in this same
    // frame.
    provider_->Update();
    queue_.TakeAll(draining_);
    // Handlers may post (a load started from a handler answers later) and
    // may destroy ads: each event looks its ad up again.
    for (const AdEvent& e : draining_) Deliver(e);
    draining_.clear();
}

// An empty handler is skipped and not counted, so callers need not test for one.
template <class F, class... Args>
void AdsSystem::Call(const F& handler, Args&&... args) {
    if (!handler) return;
    ++deliveries_.handlers;
    if (!OnFrameLoop()) ++deliveries_.offFrameLoop;
    handler(std::forward<Args>(args)...);
}

void AdsSystem::AddInitHandler(std::function<void(const InitializationStatus&)> handler) {
    initHandlers_.push_back(std::move(handler));
}

// Kept for one answer: Deliver removes the entry before it calls `done`.
void AdsSystem::AddPendingLoad(uint64_t id, LoadDone done) {
    pendingLoads_[id] = std::move(done);
}

int AdsSystem::SubscribeAppState(std::function<void(AppState)> handler) {
    appStateHandlers_.emplace_back(nextAppStateId_, std::move(handler));
    return nextAppStateId_++;
}

void AdsSystem::UnsubscribeAppState(int id) {
    std::erase_if(appStateHandlers_, [id](const auto& h) { return h.first == id; });
}

void AdsSystem::Deliver(const AdEvent& e) {
    using Kind = AdEvent::Kind;
    switch (e.kind) {
        case Kind::InitializationComplete: {
            // Every waiting handler is answered by the first completion: after two Initialize
            // calls, the first event runs both and the second finds none. A handler added during
            // the loop waits for a later event.
            auto handlers = std::move(initHandlers_);
            initHandlers_.clear();
            InitializationStatus status;
            status.adapters.emplace_back("SimulatedAds", true);
            for (auto& h : handlers) Call(h, status);
            break;
        }
        case Kind::Loaded:
        case Kind::LoadFailed: {
            auto it = pendingLoads_.find(e.id);
            if (it == pendingLoads_.end()) {
                // Nobody waits (the provider was replaced): the ad is not kept.
                if (e.kind == Kind::Loaded) provider_->Destroy(e.id);
                break;
            }
            // Taken out and erased first, so the handler can start another load while the map is
            // in a settled state.
            LoadDone done = std::move(it->second);
            pendingLoads_.erase(it);
            LoadAdError error{e.message};
            // Points at a local: the error is valid only while the handler runs. Null together
            // with a failed load means neither ad nor error.
            const LoadAdError* given = e.hasError ? &error : nullptr;
            Call(done, e.id, e.kind == Kind::Loaded, given);
            break;
        }
        case Kind::Opened:
        case Kind::Closed:
        case Kind::ShowFailed:
        case Kind::Clicked: {
            auto it = fullScreen_.find(e.id);
            // Destroyed after the event was posted: there is nobody left to tell.
            if (it == fullScreen_.end()) break;
            FullScreenAd& ad = *it->second;
            // Copies: the handler may destroy the ad, and with it the handler.
            if (e.kind == Kind::Opened) {
                auto h = ad.OnAdFullScreenContentOpened;
                Call(h);
            } else if (e.kind == Kind::Closed) {
                auto h = ad.OnAdFullScreenContentClosed;
                Call(h);
            } else if (e.kind == Kind::ShowFailed) {
                auto h = ad.OnAdFullScreenContentFailed;
                Call(h, LoadAdError{e.message});
            } else {
                auto h = ad.OnAdClicked;
                Call(h);
            }
            break;
        }
        case Kind::BannerLoaded:
        case Kind::BannerLoadFailed:
        case Kind::BannerClicked: {
            auto it = banners_.find(e.id);
            if (it == banners_.end()) break;
            BannerView& banner = *it->second;
            if (e.kind == Kind::BannerLoaded) {
                auto h = banner.OnBannerAdLoaded;
                Call(h);
            } else if (e.kind == Kind::BannerLoadFailed) {
                auto h = banner.OnBannerAdLoadFailed;
                Call(h, LoadAdError{e.message});
            } else {
                auto h = banner.OnAdClicked;
                Call(h);
            }
            break;
        }
        case Kind::AppStateChanged: {
            AppState state = e.foreground ? AppState::Foreground : AppState::Background;
            // A copy, since a handler may subscribe or unsubscribe; the list called is the one
            // that stood when the event came up.
            auto handlers = appStateHandlers_;
            for (auto& [id, h] : handlers) Call(h, state);
            break;
        }
    }
}

}  // namespace dash::ads
