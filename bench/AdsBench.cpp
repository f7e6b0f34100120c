// What the ads cost a frame once they are settled: the loading scene's and
// the title's ad objects kept across scenes (start-up done, the banner loaded
// and shown, the app-open ad listening) over an otherwise empty run scene
// with its interstitial held. The ads' share of a frame is the provider's
// update, the drained queue (empty) and nothing else.
// Budget: 2 us a frame (a tenth of the play scene's frame budget).
#include <chrono>
#include <memory>

#include "BenchBudget.h"
#include "ads/AdsSystem.h"
#include "ads/SimulatedAds.h"
#include "content/AdObjects.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace dash {
namespace {

void BM_SettledAdsFrame(benchmark::State& state) {
    Engine engine;
    Application::SetProductName("Velda Dash Off");
    ads::SimulatedAdsConfig config;
    config.initDelay = 0.1;
    config.loadLatency = 0.1;
    engine.System<ads::AdsSystem>().SetProvider(std::make_unique<ads::SimulatedAds>(config, 1));
    SceneManager::RegisterBuilder("Ads", [](Scene& s) {
        AddAdBootstrap(s, true);
        AddAdBanner(s);
        AddInterstitial(s);
    });
    SceneManager::LoadScene("Ads");
    engine.ProcessLoads();
    for (int i = 0; i < 120; ++i) engine.RunFrame(1.0 / 60);  // start-up, loads
    Log::Clear();
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine.RunFrame(1.0 / 60);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double us = seconds * 1e6 / static_cast<double>(state.iterations());
    bench::ReportAgainstBudget(state, "us_per_frame", us, 2);
}
BENCHMARK(BM_SettledAdsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dash
