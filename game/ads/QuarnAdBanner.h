// The app's banner: once ads are ready, a banner of adaptive height across
// the whole width at the bottom of the screen. Others send "Show" and
// "Hide" to the object "QuarnAdBanner" (the HUD hides it for play, the
// app-open ad while it is on screen). A click discards the stored app-open
// ad. With keepAcrossScenes set it is the single instance, kept across
// scenes, and a later one with the flag gives way to it (and shows it).
//
// A Show or Hide that comes before the banner exists is remembered and
// applied to it when it is made, so that a banner made during play stays
// hidden.
#pragma once

#include <memory>

#include "ads/MobileAds.h"
#include "engine/core/GameObject.h"

namespace dash {

class QuarnAdBanner : public Component {
public:
    static inline Handle<QuarnAdBanner> instance;

    /// Set in the scene: single instance, kept across scenes.
    bool keepAcrossScenes = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    /// "Show" and "Hide".
    bool HandleMessage(std::string_view message, const MessageArg& arg) override;

    void Show();
    void Hide();

    /// The banner view, once made.
    ads::BannerView* bannerView() const { return bannerView_.get(); }

private:
    enum class Wanted { Nothing, Shown, Hidden };
    Sequence Begin();
    void DoAdBanner();

    std::unique_ptr<ads::BannerView> bannerView_;
    Wanted wanted_ = Wanted::Nothing;
    bool gaveWay_ = false;
};

}  // namespace dash
