/*
 * Plays the part of an ad SDK with timers and random draws: loads take a while and then bring an
 * ad or fail, one full-screen ad at a time shows as a card, and banners show as placeholders.
 * Delayed work is queued by After and run by Update on the frame loop, where it changes the state
 * and calls Answer. Answer posts to the attached queue directly, or hands the event to a worker
 * thread that waits a random time first. The job list and the stop flag are shared with that
 * thread under workerMutex_. Attach has to come first, as earlier answers are dropped.
 */
#include "ads/SimulatedAds.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "engine/core/AppFocus.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace dash::ads {

namespace {
/// Mixed into the run's seed: the ads' draws are their own, so that ads
/// never change the game's random numbers.
constexpr uint64_t kSeedSalt = 0xAD5AD5AD5AD5ull;
}  // namespace

SimulatedAds::SimulatedAds(const SimulatedAdsConfig& config, uint64_t seed)
    : config_(config), rng_(seed ^ kSeedSalt) {
    // Failed loads pick a message by index up to count - 1, which would wrap around for an empty
    // list.
    if (config_.errorMessages.empty()) config_.errorMessages = {"No fill."};
    // The thread may start before Attach: it sleeps until there is a job, and Answer queues none
    // until the queue is known.
    if (config_.workerThread) worker_ = std::thread([this] { WorkerLoop(); });
}

SimulatedAds::~SimulatedAds() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(workerMutex_);
            // Set under the mutex, so the worker cannot miss it between testing its condition and
            // going to sleep.
            stopping_ = true;
        }
        workerWake_.notify_all();
        // Joined before the members it uses are destroyed. Jobs still waiting are dropped, not
        // posted.
        worker_.join();
    }
    RemoveCard();
    for (auto& [id, banner] : banners_) RemovePlaceholder(banner.placeholder.Get());
}

double SimulatedAds::Now() {
    // Unscaled: the ads go on while the game is paused.
    return Time::realtimeSinceStartup();
}

// At least 0 and below 1. All draws share one generator, so adding, skipping or reordering a draw
// changes every later outcome of the same seed.
double SimulatedAds::Draw() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
}

void SimulatedAds::Attach(AdEventQueue& answers) {
    answers_ = &answers;
}

// The running number settles ties: two jobs due at the same moment run in the order they were
// asked for.
void SimulatedAds::After(double delay, std::function<void()> run) {
    scheduled_.push_back({Now() + delay, nextOrder_++, std::move(run)});
}

void SimulatedAds::Answer(AdEvent event) {
    if (!answers_) return;
    if (!config_.workerThread) {
        answers_->Post(std::move(event));
        return;
    }
    // Drawn here on the frame loop, not in the worker, so the generator stays with one thread and
    // its sequence does not depend on thread timing.
    double delay = Draw() * config_.workerDelay;
    {
        std::lock_guard lock(workerMutex_);
        jobs_.push_back({std::move(event), delay});
    }
    workerWake_.notify_one();
}

// Handles one job at a time, oldest first, so Opened cannot be overtaken by Closed. The delays add
// up: jobs of 0.2 s and 0.3 s queued together are posted after about 0.2 s and 0.5 s.
void SimulatedAds::WorkerLoop() {
    std::unique_lock lock(workerMutex_);
    while (true) {
        workerWake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        // Moved out before the wait below, which releases the mutex and lets Answer add jobs. A
        // new job's wake-up does not end that wait, as its condition looks only at `stopping_`.
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // A slow answer: the frames go on meanwhile; stopping cuts the wait short.
        if (job.delay > 0 && workerWake_.wait_for(lock, std::chrono::duration<double>(job.delay),
                                                  [this] { return stopping_; }))
            return;
        // Posting takes the queue's own lock; letting go of this one first keeps Answer from
        // waiting on it.
        lock.unlock();
        answers_->Post(std::move(job.event));
        lock.lock();
    }
}

void SimulatedAds::Update() {
    const double now = Now();
    // Due ones in time order; those scheduled while running wait for the next frame.
    due_.clear();
    for (size_t i = 0; i < scheduled_.size();) {
        // A tiny tolerance: 0.5 s of 1/60 s frames ends on frame 30, not 31.
        if (scheduled_[i].at <= now + 1e-7) {
            due_.push_back(std::move(scheduled_[i]));
            // The last entry fills the gap and is looked at next, so `i` stays put. This shuffles
            // the list, which is why the due ones are sorted afterwards.
            scheduled_[i] = std::move(scheduled_.back());
            scheduled_.pop_back();
        } else {
            ++i;
        }
    }
    std::sort(due_.begin(), due_.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    // Run from a separate list, because a job may call After and so grow `scheduled_`.
    for (Scheduled& s : due_) s.run();
    due_.clear();

    // A simulated user clicks a visible banner now and then.
    if (config_.clickThrough > 0 && AppFocus::inForeground()) {
        for (auto& [id, banner] : banners_) {
            if (!banner.loaded || !banner.visible || now < banner.nextClickCheck) continue;
            // One draw per second for each loaded, visible banner, whatever the frame rate. With
            // clickThrough at 0.6 the chance is 0.01 a second, or about 0.6 clicks a minute.
            banner.nextClickCheck = now + 1;
            if (Draw() < config_.clickThrough / 60) Clicked(AdEvent::Kind::BannerClicked, id);
        }
    }
}

void SimulatedAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
    requestConfiguration_ = configuration;
}

void SimulatedAds::Initialize() {
    After(config_.initDelay, [this] {
        initialized_ = true;
        AdEvent e;
        e.kind = AdEvent::Kind::InitializationComplete;
        Answer(std::move(e));
    });
}

void SimulatedAds::Load(uint64_t id, AdFormat format, const std::string& adUnitId,
                        const AdRequest&) {
    ++loadsAsked_;
    // Three draws for every load, whatever comes of it.
    const double latency = config_.loadLatency + Draw() * config_.loadJitter;
    // The draw stands left of the &&, so it is taken for an empty ad unit id as well.
    const bool filled = Draw() < config_.fillRate && !adUnitId.empty();
    const double kind = Draw();
    // Filed at once, so a Destroy before the answer erases it and the delayed job finds nothing to
    // report.
    ads_[id] = Ad{format};
    std::string message;
    bool hasError = true;
    if (adUnitId.empty()) {
        message = "Ad unit ID is empty.";
    } else if (!filled) {
        // With emptyRate at 0.1, a `kind` of 0.05 gives neither ad nor error, and 0.7 gives an
        // error.
        hasError = kind >= config_.emptyRate;
        const size_t count = config_.errorMessages.size();
        // With three messages, 0.7 * 3 = 2.1 picks index 2, the last. The min keeps the index in
        // range should the product round up to `count`.
        message = config_.errorMessages[std::min(count - 1, static_cast<size_t>((kind * count)))];
    }
    After(latency, [this, id, filled, hasError, message] {
        auto it = ads_.find(id);
        if (it == ads_.end()) return;  // destroyed meanwhile
        AdEvent e;
        e.id = id;
        if (filled) {
            it->second.state = AdState::Loaded;
            // Expiry counts from here, not from when the load was asked for.
            it->second.loadedAt = Now();
            e.kind = AdEvent::Kind::Loaded;
        } else {
            ads_.erase(it);
            e.kind = AdEvent::Kind::LoadFailed;
            e.hasError = hasError;
            if (hasError) e.message = message;
        }
        Answer(std::move(e));
    });
}

bool SimulatedAds::CanShow(uint64_t id) const {
    auto it = ads_.find(id);
    if (it == ads_.end() || it->second.state != AdState::Loaded || it->second.shown) return false;
    // An expiry of 0 or less means none. Loaded at 10 s with an expiry of 60, an ad can be shown
    // until just before 70 s.
    return config_.expiry <= 0 || Now() - it->second.loadedAt < config_.expiry;
}

void SimulatedAds::Show(uint64_t id) {
    AdEvent e;
    e.id = id;
    // Covers an ad that is unknown, still loading, already shown or expired. Past this test the
    // lookup by `ads_[id]` below finds an existing entry.
    if (!CanShow(id)) {
        e.kind = AdEvent::Kind::ShowFailed;
        e.hasError = true;
        e.message = "The ad is not ready to be shown.";
        Answer(std::move(e));
        return;
    }
    // 0 stands for no ad on screen; AdsSystem hands out ids from 1.
    if (showing_ != 0) {
        e.kind = AdEvent::Kind::ShowFailed;
        e.hasError = true;
        e.message = "Another ad is on the screen.";
        Answer(std::move(e));
        return;
    }
    Ad& ad = ads_[id];
    ad.shown = true;
    showing_ = id;
    shownAt_ = Now();
    ShowCard(id, ad.format);
    e.kind = AdEvent::Kind::Opened;
    Answer(std::move(e));
    // Two draws for every show.
    const bool clicked = Draw() < config_.clickThrough;
    // Falls in the first half of the show: with showSeconds at 10, between 0 and 5 s. Drawn even
    // when no click follows, to keep the sequence steady.
    const double clickAt = Draw() * config_.showSeconds * 0.5;
    // By the time a job runs this ad may be gone and another one up, so both jobs compare the id
    // first.
    if (clicked)
        After(clickAt, [this, id] {
            if (showing_ == id) ClickFullScreen();
        });
    // When `windowed_` is set no closing is scheduled, and the card stays until Close or Destroy.
    if (!windowed_)
        After(config_.showSeconds, [this, id] {
            if (showing_ == id) Close(id);
        });
}

void SimulatedAds::Close(uint64_t id) {
    // The test for 0 matters for CloseFullScreen, which passes 0 when nothing is showing and would
    // otherwise match.
    if (showing_ != id || id == 0) return;
    showing_ = 0;
    RemoveCard();
    Log::Info("SimulatedAds: the test ad closed");
    AdEvent e;
    e.kind = AdEvent::Kind::Closed;
    e.id = id;
    Answer(std::move(e));
}

void SimulatedAds::CloseFullScreen() {
    Close(showing_);
}

void SimulatedAds::ClickFullScreen() {
    if (showing_ != 0) Clicked(AdEvent::Kind::Clicked, showing_);
}

void SimulatedAds::ClickBanner(uint64_t id) {
    auto it = banners_.find(id);
    if (it != banners_.end() && it->second.loaded && it->second.visible)
        Clicked(AdEvent::Kind::BannerClicked, id);
}

void SimulatedAds::Clicked(AdEvent::Kind kind, uint64_t id) {
    AdEvent e;
    e.kind = kind;
    e.id = id;
    Answer(std::move(e));
    GoAway();
}

void SimulatedAds::GoAway() {
    // Zero or less turns the trip away off. A click while the app is already away starts no second
    // one, so one return is scheduled per departure.
    if (config_.awaySeconds <= 0 || !AppFocus::inForeground()) return;
    AppFocus::Set(false);
    // The return is run by Update, so the frames have to go on while the app is in the background.
    After(config_.awaySeconds, [] { AppFocus::Set(true); });
}

void SimulatedAds::Destroy(uint64_t id) {
    // Also cancels a load under way, whose job looks the id up again.
    ads_.erase(id);
    if (showing_ == id) {
        // Its handlers are gone with it: the card goes without a word.
        showing_ = 0;
        RemoveCard();
    }
}

int SimulatedAds::liveAds() const {
    // Counts ads already shown as well: showing and closing leave the state at Loaded, and Destroy
    // is what removes them.
    return static_cast<int>(std::count_if(
        ads_.begin(), ads_.end(), [](const auto& a) { return a.second.state == AdState::Loaded; }));
}

AdSize SimulatedAds::AdaptiveBannerSize(int width) const {
    // Sized in density-independent units as on a phone: a screen's short side
    // is about 360 of them. The height suits the width (50 for 320 wide),
    // from 50 to 90 units, and takes at most 15% of the screen's height.
    const int shortSide = std::max(1, std::min(Screen::width(), Screen::height()));
    // At 1080 by 1920 the density is 3: 1080 pixels are 360 units, which give 56.25, rounded to
    // 56, so 168 pixels. On its side, 640 units give 100, clamped to 90, and 15% of the 360 units
    // of height caps that at 54, so 162 pixels.
    const double density = std::max(1.0, shortSide / 360.0);
    const double widthUnits = std::max(0, width) / density;
    double heightUnits = std::clamp(std::round(widthUnits * 50 / 320), 50.0, 90.0);
    heightUnits =
        std::max(50.0, std::min(heightUnits, std::floor(Screen::height() / density * 0.15)));
    return {std::max(0, width), static_cast<int>(std::lround(heightUnits * density))};
}

void SimulatedAds::CreateBanner(uint64_t id, const std::string& adUnitId, AdSize size,
                                AdPosition position) {
    Banner b;
    b.adUnitId = adUnitId;
    b.size = size;
    b.position = position;
    // Nothing is drawn yet: RefreshBanner is first called by a filled load or a change of
    // visibility.
    banners_[id] = std::move(b);
}

void SimulatedAds::LoadBanner(uint64_t id, const AdRequest&) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    ++loadsAsked_;
    const double latency = config_.loadLatency + Draw() * config_.loadJitter;
    // The same three draws as a full-screen load. A banner that fails reports an error each time,
    // so emptyRate plays no part.
    const bool filled = Draw() < config_.fillRate && !it->second.adUnitId.empty();
    const double kind = Draw();
    it->second.loading = true;
    const size_t count = config_.errorMessages.size();
    std::string message =
        it->second.adUnitId.empty()
            ? std::string("Ad unit ID is empty.")
            : config_.errorMessages[std::min(count - 1, static_cast<size_t>(kind * count))];
    After(latency, [this, id, filled, message] {
        // Looked up again, as the banner may have been destroyed during the latency; then no
        // answer is sent.
        auto found = banners_.find(id);
        if (found == banners_.end()) return;
        found->second.loading = false;
        AdEvent e;
        e.id = id;
        if (filled) {
            found->second.loaded = true;
            found->second.nextClickCheck = Now() + 1;
            e.kind = AdEvent::Kind::BannerLoaded;
            RefreshBanner(id);
        } else {
            // `loaded` is left alone, so a failed reload keeps the ad an earlier load brought.
            e.kind = AdEvent::Kind::BannerLoadFailed;
            e.hasError = true;
            e.message = message;
        }
        Answer(std::move(e));
    });
}

void SimulatedAds::SetBannerVisible(uint64_t id, bool visible) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    // Remembered before the first load too, so a banner hidden early stays hidden when its ad
    // arrives.
    it->second.visible = visible;
    RefreshBanner(id);
}

void SimulatedAds::DestroyBanner(uint64_t id) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    // Before the erase, because the entry holds the handle to the placeholder.
    RemovePlaceholder(it->second.placeholder.Get());
    banners_.erase(it);
}

int SimulatedAds::visibleBanners() const {
    return static_cast<int>(std::count_if(banners_.begin(), banners_.end(), [](const auto& b) {
        return b.second.loaded && b.second.visible;
    }));
}

}  // namespace dash::ads
