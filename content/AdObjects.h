// The ad objects as the scenes place them.
//
//   "Loading"  the bootstrap (QuarnAdInit, the gate QuarnATT, QuarnOpenAd), the
//              banner, the loading controller and its alert view
//   "Main"     the bootstrap without the gate, the banner
//   "Field"    the bootstrap without the gate, QuarnInterstitial, and the
//              alert view on the HUD's finish panel
// QuarnAdInit, QuarnOpenAd and the banner are kept across scenes: in the
// game's order (Loading, Main, Field, Main ...) the copies of the later
// scenes give way to the first ones. Each scene still works as the first
// one of a run (--scene): without the gate, QuarnAdInit opens it itself.
#pragma once

#include "engine/core/Scene.h"
#include "game/ads/AlertViewController.h"

namespace dash {

/// Which controller the loading scene runs: a build setting
/// (DASH_LOADING_CONTROLLER=Interstitial|OpenAd), the interstitial by default.
enum class LoadingController { Interstitial, OpenAd };
LoadingController BuiltLoadingController();

/// "QuarnAdInit", "QuarnOpenAd" and, with `withGate`, "QuarnATT".
void AddAdBootstrap(Scene& scene, bool withGate);
/// "QuarnAdBanner", kept across scenes.
void AddAdBanner(Scene& scene);
/// "QuarnInterstitial".
void AddInterstitial(Scene& scene);
/// An alert view under `parent`: message, loading slider (0 to 2 s) and OK.
AlertViewController* AddAlertView(Scene& scene, GameObject* parent, const char* name, Vector2 at,
                                  const char* message);

/// The loading scene with the given controller.
void BuildLoadingScene(Scene& scene, LoadingController controller);

}  // namespace dash
