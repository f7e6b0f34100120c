// The simulated provider's placeholders: user-interface objects kept across
// scenes, drawn by the renderer like any other, and state a test can read.
#include <fmt/format.h>

#include "ads/SimulatedAds.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace dash::ads {

namespace {

constexpr int kUiLayer = 5;

// Makes one rectangle. Only a root is marked to outlive its scene; a child goes with its parent.
// Anchors {0, 0} to {1, 1} with a zero size stretch it over the parent, while two equal anchors
// make `size` its real size, placed `at` units from that point.
GameObject* MakeRect(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                     Vector2 pivot, Vector2 at, Vector2 size) {
    GameObject* o = CreateGameObject(name, parent);
    o->layer = kUiLayer;
    if (!parent) DontDestroyOnLoad(o);
    auto* rt = o->AddComponent<RectTransform>();
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetAnchoredPosition(at);
    return o;
}

// The caption covers all of `on`. It starts out white; the label is returned so that a caller can
// recolour it or keep a handle.
Text* AddCaption(GameObject* on, const std::string& text, int fontSize) {
    GameObject* o =
        MakeRect("Caption", &on->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = {1, 1, 1, 1};
    return label;
}

const char* FormatName(AdFormat format) {
    return format == AdFormat::AppOpen ? "app-open ad" : "interstitial";
}

}  // namespace

// Looks the id up with find, so asking about an unknown one adds no banner. A strip that was shown
// and then hidden is still returned, inactive.
GameObject* SimulatedAds::BannerPlaceholder(uint64_t id) const {
    auto it = banners_.find(id);
    return it == banners_.end() ? nullptr : it->second.placeholder.Get();
}

// Brings the strip in line with the banner's loaded and visible flags. The strip is built the
// first time both hold, taking size, position and safe area at that moment; later calls only
// switch it on or off. `id` must belong to an existing banner, since operator[] would insert an
// empty one.
void SimulatedAds::RefreshBanner(uint64_t id) {
    Banner& b = banners_[id];
    bool shows = b.loaded && b.visible;
    GameObject* strip = b.placeholder.Get();
    if (!strip && shows) {
        // At the bottom (or top) of the safe area, centred, at its size.
        const ScreenRect safe = Screen::safeArea();
        const bool bottom = b.position == AdPosition::Bottom;
        // An offset from the anchored screen edge, with y counted upwards. On a screen 720 high
        // with a safe area from 30 to 680, the bottom strip sits at 30 and the top one at 30 + 650
        // - 720 = -40, 40 below the top.
        const float edge = bottom ? safe.y : safe.y + safe.height - Screen::height();
        strip = MakeRect(kBannerObject, nullptr, {0.5f, bottom ? 0.0f : 1.0f},
                         {0.5f, bottom ? 0.0f : 1.0f}, {0.5f, bottom ? 0.0f : 1.0f}, {0, edge},
                         {static_cast<float>(b.size.width), static_cast<float>(b.size.height)});
        strip->AddComponent<Image>()->color = {0.35f, 0.35f, 0.38f, 0.95f};
        auto* button = strip->AddComponent<Button>();
        // Captures the id, not the Banner, so the click acts on whatever the map holds then. It
        // also holds `this`, so the strip must go before the provider does.
        button->onClick.push_back([this, id] { ClickBanner(id); });
        AddCaption(strip, fmt::format("Test Ad: banner {}x{}", b.size.width, b.size.height), 20);
        b.placeholder = strip;
    }
    if (strip && strip->activeSelf() != shows) strip->SetActive(shows);
}

// Removes a card left over first, so there is one at most. It does not set showing_ itself, yet
// the close button's timer compares it with `id`, so showing_ must name this ad by the time the
// timer runs.
void SimulatedAds::ShowCard(uint64_t id, AdFormat format) {
    RemoveCard();
    Log::Info("SimulatedAds: a test {} on the screen", FormatName(format));
    GameObject* card =
        MakeRect(kFullScreenObject, nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    card->AddComponent<Image>()->color = {0.08f, 0.08f, 0.12f, 1};
    // The card itself is the ad: a click on it goes through to the advertiser.
    card->AddComponent<Button>()->onClick.push_back([this] { ClickFullScreen(); });
    std::string how = windowed_ ? "close it with the button"
                                : fmt::format("it closes itself in {:g} s", config_.showSeconds);
    cardLabel_ = AddCaption(card, fmt::format("Test Ad: {} ({})", FormatName(format), how), 40);

    GameObject* close = MakeRect(kCloseButtonObject, &card->transform(), {1, 1}, {1, 1}, {1, 1},
                                 {-24, -24}, {160, 64});
    close->AddComponent<Image>()->color = {0.9f, 0.9f, 0.9f, 1};
    close->AddComponent<Button>()->onClick.push_back([this, id] { Close(id); });
    AddCaption(close, "Close", 28)->color = {0, 0, 0, 1};
    // Headless, the button exists but stays hidden. In a window with a delay of 0 it shows at
    // once, and no timer is set.
    close->SetActive(windowed_ && config_.closeButtonSeconds <= 0);
    card_ = card;
    closeButton_ = close;
    if (windowed_ && config_.closeButtonSeconds > 0)
        After(config_.closeButtonSeconds, [this, id] {
            // The timer may outlive its card. With a delay of 3, if ad 7 goes at second 1 and ad 8
            // opens at second 2, ad 7's timer fires at 3 and finds ad 8's button, due only at 5;
            // the id check leaves it hidden.
            if (GameObject* button = closeButton_.Get(); button && showing_ == id)
                button->SetActive(true);
        });
}

void SimulatedAds::RemovePlaceholder(GameObject* placeholder) {
    if (!placeholder) return;
    // Inactive from here on, whenever the destruction itself takes place.
    placeholder->SetActive(false);
    // The qualifier is needed: inside the class, plain Destroy means the member that takes an ad's
    // id.
    dash::Destroy(placeholder);
}

// Does no harm without a card, as a null placeholder is skipped. The button and label are the
// card's children, so only their handles need clearing; a late timer then finds no button.
void SimulatedAds::RemoveCard() {
    RemovePlaceholder(card_.Get());
    card_.Reset();
    closeButton_.Reset();
    cardLabel_.Reset();
}

}  // namespace dash::ads
