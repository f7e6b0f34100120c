// The city's own frame at Hard: "Field" built as the app builds it (Velda,
// navmesh from the cache) with no chaser placed (as --no-chasers does), the
// runner standing at its start, stepped at 60 frames a second to the end of
// the 90-second clock. The figure is the mean cost of a frame of play without
// the crowd: the component walks over the city's ~1,700 components, the
// physics step with the runner and the crystals, the match and the interface.
// The first frame (the Starts, the waypoint sampling among them) is left out.
// The whole run with its 30 chasers is BM_HardRun's (HardRunBench.cpp).
//
// Budget: 30 µs per frame. Measured at 23-25 µs (December 2026); the budget
// leaves a fifth of room. The 23 µs this bench had before was set for the city
// before it had crystals' radar marks and a map view, and since the chasers
// came it timed 645 frames of a runner being caught instead of a run.
#include <chrono>

#include "BenchBudget.h"
#include "BenchScenes.h"
#include "engine/core/Engine.h"
#include "game/chasers/SpawnHunterController.h"
#include "game/match/GameController.h"

namespace dash {
namespace {

void BM_FieldFrameHard(benchmark::State& state) {
    {
        Engine warm;  // fills the navmesh cache
        bench::LoadHardField(warm);
    }
    constexpr int64_t kFrameLimit = 60 * 120;  // a run lasts 92.5 s; this is a guard
    double seconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        Engine engine;
        bench::LoadHardField(engine);
        // Built but not started: without a template the spawner places nobody.
        if (SpawnHunterController* hunters = SpawnHunterController::instance.Get())
            hunters->hunterPrefab = nullptr;
        engine.RunFrame(1.0 / 60);  // the Starts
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
                               30);
}
BENCHMARK(BM_FieldFrameHard)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dash
