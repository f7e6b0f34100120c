// What stands behind the SDK calls of MobileAds.h: a provider (the
// simulated one, SimulatedAds.h, or a real SDK's adapter) and the queue its
// answers go to.
//
// The provider is called on the frame loop only. It answers by posting
// AdEvents to the queue it was given, from any thread and at any time
// after the call; AdsSystem drains the queue at the start of each frame and
// turns the events into the game's handlers there. A provider never calls
// back into the game itself.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ads/MobileAds.h"

namespace dash::ads {

struct AdEvent {
    enum class Kind : uint8_t {
        InitializationComplete,  ///< Initialize is done
        Loaded,                  ///< the load `id` brought an ad (its id is `id` too)
        LoadFailed,              ///< the load `id` brought none
        Opened,                  ///< the full-screen ad `id` is on screen
        Closed,                  ///< ... and closed again
        ShowFailed,              ///< ... could not be shown
        Clicked,                 ///< the full-screen ad `id` was clicked
        BannerLoaded,            ///< the banner `id` has an ad
        BannerLoadFailed,
        BannerClicked,
        AppStateChanged,  ///< posted by AdsSystem itself: `foreground` says where to
    };
    Kind kind = Kind::InitializationComplete;
    uint64_t id = 0;
    bool hasError = false;  ///< the failures: an error came with it (else neither ad nor error)
    std::string message;    ///< the error's message
    bool foreground = false;
};

/// A queue that any thread may post to and the frame loop drains.
class AdEventQueue {
public:
    void Post(AdEvent event);
    /// Moves every waiting event into `out` (emptied first), oldest first.
    void TakeAll(std::vector<AdEvent>& out);

private:
    std::mutex mutex_;
    std::vector<AdEvent> events_;
};

class AdsProvider {
public:
    virtual ~AdsProvider() = default;
    /// Called once, before any other call: where the answers go.
    virtual void Attach(AdEventQueue& answers) = 0;
    /// Each frame on the frame loop, before the answers are drained.
    virtual void Update() = 0;

    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    /// Answers InitializationComplete.
    virtual void Initialize() = 0;
    virtual void SetApplicationVolume(float volume) = 0;
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;

    /// Loads a full-screen ad; answers Loaded or LoadFailed with `id`.
    virtual void Load(uint64_t id, AdFormat format, const std::string& adUnitId,
                      const AdRequest& request) = 0;
    virtual bool CanShow(uint64_t id) const = 0;
    /// Answers Opened (then Closed, maybe Clicked) or ShowFailed.
    virtual void Show(uint64_t id) = 0;
    /// No answers for `id` follow; an ad on screen goes.
    virtual void Destroy(uint64_t id) = 0;

    virtual AdSize AdaptiveBannerSize(int width) const = 0;
    virtual void CreateBanner(uint64_t id, const std::string& adUnitId, AdSize size,
                              AdPosition position) = 0;
    /// Answers BannerLoaded or BannerLoadFailed.
    virtual void LoadBanner(uint64_t id, const AdRequest& request) = 0;
    virtual void SetBannerVisible(uint64_t id, bool visible) = 0;
    virtual void DestroyBanner(uint64_t id) = 0;
};

}  // namespace dash::ads
