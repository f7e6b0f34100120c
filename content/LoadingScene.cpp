// The loading scene "Loading": the ads start here (bootstrap, gate, banner),
// and one full-screen ad is shown behind the loading slider before the title
// scene "Main".
#include "content/AdObjects.h"
#include "content/Scenes.h"
#include "content/UiBuilder.h"
#include "engine/core/Application.h"
#include "game/ads/QuarnLoadingInterstitial.h"
#include "game/ads/QuarnLoadingOpenAd.h"
#include "game/ads/QuarnSafeArea.h"

namespace dash {

void BuildLoadingScene(Scene& scene, LoadingController controller) {
    AddAdBootstrap(scene, true);
    AddAdBanner(scene);

    GameObject* canvas = ui::AddCanvas(scene, kCanvasName);
    canvas->AddComponent<QuarnSafeArea>();
    // The edition's title (localised by the controller before the first frame).
    ui::AddLabel(scene, canvas, "TextTitle", Application::productName().c_str(), {0.5f, 1},
                 {0, -120}, {900, 90}, 64);
    AddAlertView(scene, canvas, "AlertView", {0, 0}, "Now Loading...");

    GameObject* loading = scene.CreateObject("QuarnLoading");
    if (controller == LoadingController::OpenAd)
        loading->AddComponent<QuarnLoadingOpenAd>();
    else
        loading->AddComponent<QuarnLoadingInterstitial>();
}

void BuildLoadingScene(Scene& scene) {
    BuildLoadingScene(scene, BuiltLoadingController());
}

}  // namespace dash
