// The play scene's start per city: from asking for "Field" to its first
// frame of play (city, navmesh from the cache, spawn cloud, crystals), then
// the Hard start's 30 placements away from the runner. Budgets: 150 ms for
// the whole start, 10 ms for the 30 placements; the spawn-cloud build alone
// is reported too.
#include <chrono>
#include <filesystem>

#include "BenchBudget.h"
#include "BenchScenes.h"
#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSystem.h"
#include "game/world/AppChanger.h"
#include "game/world/SpawnCloud.h"

namespace dash {
namespace {

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/// Loads the play scene of edition `index` and runs its first frame.
void StartField(Engine& engine, int index) {
    engine.System<NavMeshSystem>().SetCacheDirectory(bench::NavCacheDirectory());
    Application::SetProductName(std::string(Editions()[index].key) + " Dash Off");
    PlayerPrefs::Reset();
    PlayerPrefs::SetString("str_level", "2");
    RegisterScenes();
    SceneManager::LoadScene("Field");
    engine.ProcessLoads();
    engine.RunFrame(1.0 / 60);
}

void BM_FieldStart(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    state.SetLabel(Editions()[index].key);
    {
        Engine warm;  // fills the navmesh cache
        StartField(warm, index);
    }
    double total = 0, placements = 0, cloud = 0, nav = 0;
    for (auto _ : state) {
        Engine engine;
        auto t0 = Clock::now();
        StartField(engine, index);
        SpawnCloud* sc = FindObjectOfType<SpawnCloud>();
        auto t1 = Clock::now();
        for (int i = 0; i < 30; ++i)
            benchmark::DoNotOptimize(sc->GetNewGroundPositionAwayFromPlayer(20));
        placements += MsSince(t1);
        total += MsSince(t0);
        cloud += sc->buildMilliseconds();
        nav += NavMesh::lastLoadedFromCache() ? NavMesh::lastBuildMilliseconds() : 1e9;
        state.counters["waypoints"] = static_cast<double>(sc->listWaypoint.size());
    }
    const double n = static_cast<double>(state.iterations());
    bench::ReportAgainstBudget(state, "start_ms", total / n, 150);
    bench::ReportAgainstBudget(state, "placements30_ms", placements / n, 10);
    state.counters["spawn_cloud_ms"] = cloud / n;
    state.counters["navmesh_cache_load_ms"] = nav / n;  // huge if the cache was not used
}
BENCHMARK(BM_FieldStart)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CityNavMeshCold(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    state.SetLabel(Editions()[index].key);
    double ms = 0;
    for (auto _ : state) {
        // A fresh, empty cache directory: always a full build.
        auto dir = std::filesystem::temp_directory_path() / "dash_bench_navcold";
        std::filesystem::remove_all(dir);
        Engine engine;
        engine.System<NavMeshSystem>().SetCacheDirectory(dir.string());
        Application::SetProductName(std::string(Editions()[index].key) + " Dash Off");
        RegisterScenes();
        SceneManager::LoadScene(Editions()[index].key);
        engine.ProcessLoads();
        ms += NavMesh::lastBuildMilliseconds();
        state.counters["from_cache"] = NavMesh::lastLoadedFromCache();
        std::filesystem::remove_all(dir);
    }
    state.counters["navmesh_cold_ms"] = ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CityNavMeshCold)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dash
