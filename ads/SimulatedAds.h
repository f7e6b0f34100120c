// The simulated ads provider: ads that load after a while, or fail to, and
// show as clearly marked placeholders. It stands in for a real SDK in every
// run and test, and repeats exactly under a seed (unless its answers come
// from its own thread).
//
//   SimulatedAdsConfig config;          // SimulatedAdsConfig.h
//   config.fillRate = 0.5;
//   ads.SetProvider(std::make_unique<SimulatedAds>(config, seed));
//
// Its placeholders are user-interface objects kept across scenes: a grey
// strip "Test Ad" for a banner, a dark card over the whole screen for a
// full-screen ad. In a window the card gets a close button after
// close_button_seconds; headless it closes itself after show_seconds. A
// click on an ad (the strip, the card, or a simulated user with
// click_through) takes the user out of the app for away_seconds, as a
// click through to an advertiser's page does, and back (AppFocus).
//
// Rules worth knowing:
// - A full-screen ad can be shown once, and only while no other is on screen.
// - An empty ad-unit identifier never fills ("Ad unit ID is empty.").
// - Every load draws the same random numbers whatever its outcome, so one
//   change of settings does not reshuffle the rest of a run.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "ads/AdsProvider.h"
#include "ads/SimulatedAdsConfig.h"
#include "engine/core/Handle.h"

namespace dash {
class GameObject;
class Text;
}  // namespace dash

namespace dash::ads {

class SimulatedAds : public AdsProvider {
public:
    /// The placeholders' object names.
    static constexpr const char* kBannerObject = "SimulatedAdBanner";
    static constexpr const char* kFullScreenObject = "SimulatedAdFullScreen";
    static constexpr const char* kCloseButtonObject = "SimulatedAdClose";

    SimulatedAds(const SimulatedAdsConfig& config, uint64_t seed);
    ~SimulatedAds() override;

    /// In a window a full-screen ad waits for its close button; headless
    /// (the default) it closes itself.
    void SetWindowed(bool windowed) { windowed_ = windowed; }
    const SimulatedAdsConfig& config() const { return config_; }

    // ---- AdsProvider ----------------------------------------------------------
    void Attach(AdEventQueue& answers) override;
    void Update() override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize() override;
    void SetApplicationVolume(float volume) override { volume_ = volume; }
    void SetiOSAppPauseOnBackground(bool pause) override { iosPauseOnBackground_ = pause; }
    void Load(uint64_t id, AdFormat format, const std::string& adUnitId,
              const AdRequest& request) override;
    bool CanShow(uint64_t id) const override;
    void Show(uint64_t id) override;
    void Destroy(uint64_t id) override;
    AdSize AdaptiveBannerSize(int width) const override;
    void CreateBanner(uint64_t id, const std::string& adUnitId, AdSize size,
                      AdPosition position) override;
    void LoadBanner(uint64_t id, const AdRequest& request) override;
    void SetBannerVisible(uint64_t id, bool visible) override;
    void DestroyBanner(uint64_t id) override;

    // ---- What a user does, and what a test reads --------------------------------

    /// Closes the full-screen ad on screen, as its close button does.
    void CloseFullScreen();
    /// Clicks the full-screen ad on screen.
    void ClickFullScreen();
    /// Clicks the banner `id` (when its ad shows).
    void ClickBanner(uint64_t id);

    bool initialized() const { return initialized_; }
    const RequestConfiguration& requestConfiguration() const { return requestConfiguration_; }
    float applicationVolume() const { return volume_; }
    bool iosPauseOnBackground() const { return iosPauseOnBackground_; }
    /// The full-screen ad on screen, 0 for none.
    uint64_t showing() const { return showing_; }
    /// Loads asked for, and the ads loaded and not destroyed yet.
    int loadsAsked() const { return loadsAsked_; }
    int liveAds() const;
    /// Banners whose ad shows on the screen now.
    int visibleBanners() const;
    /// The banner's placeholder strip, or nullptr while it shows nothing.
    GameObject* BannerPlaceholder(uint64_t id) const;

private:
    enum class AdState { Loading, Loaded, Failed };
    struct Ad {
        AdFormat format;
        AdState state = AdState::Loading;
        double loadedAt = 0;
        bool shown = false;
    };
    struct Banner {
        std::string adUnitId;
        AdSize size;
        AdPosition position;
        bool visible = true;  // shown from its load on unless hidden
        bool loaded = false;
        bool loading = false;
        double nextClickCheck = 0;
        Handle<GameObject> placeholder;
    };
    struct Scheduled {
        double at;
        uint64_t order;
        std::function<void()> run;
    };

    static double Now();
    double Draw();  // [0, 1)
    /// Runs `run` on the frame loop once `delay` seconds have passed.
    void After(double delay, std::function<void()> run);
    /// Sends an answer: to the queue, or through the worker thread.
    void Answer(AdEvent event);
    void Close(uint64_t id);
    void Clicked(AdEvent::Kind kind, uint64_t id);
    void GoAway();
    void RefreshBanner(uint64_t id);
    void ShowCard(uint64_t id, AdFormat format);
    void RemoveCard();
    static void RemovePlaceholder(GameObject* placeholder);
    void WorkerLoop();

    SimulatedAdsConfig config_;
    std::mt19937_64 rng_;
    AdEventQueue* answers_ = nullptr;
    bool windowed_ = false;

    RequestConfiguration requestConfiguration_;
    float volume_ = 1;
    bool iosPauseOnBackground_ = false;
    bool initialized_ = false;
    int loadsAsked_ = 0;

    std::map<uint64_t, Ad> ads_;
    std::map<uint64_t, Banner> banners_;
    std::vector<Scheduled> scheduled_;
    std::vector<Scheduled> due_;  // kept between frames
    uint64_t nextOrder_ = 0;

    uint64_t showing_ = 0;
    double shownAt_ = 0;
    Handle<GameObject> card_;
    Handle<GameObject> closeButton_;
    Handle<Text> cardLabel_;

    // The worker thread, when answers come from one.
    struct Job {
        AdEvent event;
        double delay;
    };
    std::thread worker_;
    std::mutex workerMutex_;
    std::condition_variable workerWake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
};

}  // namespace dash::ads
