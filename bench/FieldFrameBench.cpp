// The play scene's frame at Hard: "Field" built as the app builds it (Velda,
// navmesh from the cache), then one whole run stepped at 60 frames a second
// until the match ends. The figure is the mean cost of a frame of play, the
// component walks over the city's ~1,700 components included.
// Budget: 23 µs per frame.
#include <chrono>
#include <filesystem>

#include "BenchBudget.h"
#include "BenchScenes.h"
#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/nav/NavMeshSystem.h"
#include "game/match/GameController.h"

namespace dash {
namespace {

void BM_FieldFrameHard(benchmark::State& state) {
    {
        Engine warm;  // fills the navmesh cache
        bench::LoadHardField(warm);
    }
    constexpr int64_t kFrameLimit = 60 * 120;  // a run lasts 90 s; this is a guard
    double seconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        Engine engine;
        bench::LoadHardField(engine);
        auto t0 = std::chrono::steady_clock::now();
        for (int64_t i = 0; i < kFrameLimit; ++i) {
            engine.RunFrame(1.0 / 60);
            ++frames;
            GameController* gc = GameController::instance.Get();
            if (gc && gc->Finished()) break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["frames_per_run"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    bench::ReportAgainstBudget(state, "us_per_frame", seconds * 1e6 / static_cast<double>(frames),
                               23);
}
BENCHMARK(BM_FieldFrameHard)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dash
