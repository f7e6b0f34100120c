// Navmesh cost on a synthetic city: 120 blocks of 12 touching buildings (1,440 boxes,
// 3 to 30 units high) with 8-unit streets on the 340 x 280 map.
// Budgets: cold build 5000 ms, load from the cache 30 ms, SamplePosition 2000 ns; 30
// agents that wait at links, sent somewhere new every frame, cost at most 1.2 times
// the crowd step of agents that do not.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "BenchBudget.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"

namespace dash {
namespace {

// Fixed seed, so each call gives the same boxes and the figures of separate runs can be compared.
NavMeshInput City() {
    NavMeshInput in;
    AddQuad(in, {-340, 0, -280}, {0, 0, -280}, {0, 0, 0}, {-340, 0, 0}, vec3::up);
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result lies in 0
        // to just below 1 and cannot round up to 1.
        return (seed >> 8) / static_cast<float>(1 << 24);
    };
    const float pitch = 28, block = 20;
    // A block is laid only if it fits whole: x starts at -334 and the last that fits is -26,
    // giving 12 columns; z runs from -274 to -22, giving 10 rows.
    for (float bx = -340 + 6; bx + block <= 0; bx += pitch)
        for (float bz = -280 + 6; bz + block <= 0; bz += pitch)
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 3; ++k) {
                    float h = 3 + next() * 27;
                    Vector3 lo(bx + i * block / 4, 0, bz + k * block / 3);
                    AddBox(in, lo, lo + Vector3(block / 4, h, block / 3));
                }
    return in;
}

// Engine, private cache folder and input shared by the benchmarks below. The engine is a member,
// so it already exists when the constructor body asks for its navmesh system.
struct CityBench {
    CityBench() {
        Log::Clear();
        // The process id keeps two benchmark processes from sharing a folder; clearing it drops
        // what an earlier process with the same id may have left.
        dir = std::filesystem::temp_directory_path() /
              ("dash-navbench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        engine.System<NavMeshSystem>().SetCacheDirectory(dir.string());
    }
    ~CityBench() { std::filesystem::remove_all(dir); }
    NavMeshSystem& nav() { return engine.System<NavMeshSystem>(); }
    Engine engine;
    std::filesystem::path dir;
    NavMeshInput city = City();
};

// Takes the sum over the iterations and reports the mean, so 12000 ms over 3 iterations shows as
// 4000. Call it after the loop and while the mesh is still loaded, since the counts are read from
// the current navmesh.
void Report(benchmark::State& state, double totalMs, double budgetMs) {
    double ms = totalMs / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    state.counters["budget_ms"] = budgetMs;
    state.counters["of_budget"] = ms / budgetMs;
    state.counters["polygons"] = NavMesh::polygonCount();
    state.counters["links"] = NavMesh::linkCount();
    state.counters["tiles"] = NavMesh::tileCount();
}

void BM_NavMeshBuildCold(benchmark::State& state) {
    CityBench b;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, the second iteration could find the file the first one wrote. Deleting is
        // kept out of the library's timing, while the reported figure is the navmesh's own build
        // time.
        std::filesystem::remove_all(b.dir);
        state.ResumeTiming();
        b.nav().Build(b.city, "city");
        total += NavMesh::lastBuildMilliseconds();
        if (NavMesh::lastLoadedFromCache()) state.SkipWithError("loaded from the cache");
    }
    Report(state, total, 5000);
}
// Fixed at three, since at the budget each build may take 5 seconds.
BENCHMARK(BM_NavMeshBuildCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NavMeshLoadFromCache(benchmark::State& state) {
    CityBench b;
    // The folder starts empty, so this untimed build writes the file that the loop then loads.
    b.nav().Build(b.city, "city");
    double total = 0;
    for (auto _ : state) {
        b.nav().Build(b.city, "city");
        total += NavMesh::lastBuildMilliseconds();
        // A rebuild here would be reported as a load time, so it is flagged as an error instead.
        if (!NavMesh::lastLoadedFromCache()) state.SkipWithError("not loaded from the cache");
    }
    Report(state, total, 30);
    state.counters["file_kb"] = std::filesystem::file_size(b.dir / "city.navmesh") / 1024.0;
}
BENCHMARK(BM_NavMeshLoadFromCache)->Unit(benchmark::kMillisecond);

void BM_NavMeshSamplePosition(benchmark::State& state) {
    CityBench b;
    b.nav().Build(b.city, "city");
    std::vector<Vector3> points;
    uint32_t seed = 7;
    for (int i = 0; i < 1024; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Whole-number coordinates, x from -340 to -1 and z from -280 to -1. The points are drawn
        // before the loop so that the generator is not timed.
        float x = -340.0f + static_cast<float>((seed >> 8) % 340);
        float z = -280.0f + static_cast<float>((seed >> 4) % 280);
        points.emplace_back(x, 1, z);
    }
    size_t i = 0, hits = 0;
    NavMeshHit hit;
    for (auto _ : state) {
        // The mask wraps the index after 1024 points, so it must stay one less than the number of
        // points, a power of two.
        hits += NavMesh::SamplePosition(points[i++ & 1023], hit, 3.0f);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["budget_ns"] = 2000;
    state.counters["hit_ratio"] = static_cast<double>(hits) / state.iterations();
}
BENCHMARK(BM_NavMeshSamplePosition);

// 30 agents in the streets, all sent to a new point every frame (as chasers follow the
// runner); the frame time with automatic link traversal off (the hold checks run on
// every new request) against the same agents with it on.
void BM_NavAgentsRetargetedEveryFrame(benchmark::State& state) {
    CityBench b;
    SceneManager::RegisterBuilder("Streets", [](Scene&) {});
    SceneManager::LoadScene("Streets");
    b.engine.ProcessLoads();
    b.nav().Build(b.city, "city");
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 30; ++i) {
        GameObject* o = CreateGameObject("Chaser");
        // Street crossings between the blocks (pitch 28, the first street at -338..-334).
        o->transform().SetPosition({-336.0f + 28.0f * (i % 10), 0, -336.0f + 28.0f * (i / 10 + 1)});
        agents.push_back(o->AddComponent<NavMeshAgent>());
    }
    // Mean microseconds per frame over 120 frames in one traversal mode. The agents go on from
    // where the previous call left them.
    auto framesMicroseconds = [&](bool autoTraverse) {
        for (NavMeshAgent* a : agents) {
            a->Warp(a->transform().position());
            a->autoTraverseOffMeshLink = autoTraverse;
        }
        double seconds = 0;
        for (int frame = 0; frame < 120; ++frame) {
            // Swings x between -230 and -110 in nearly one full cycle, along the middle of the
            // street at z -226 to -218.
            const Vector3 target(-170.0f + 60.0f * std::sin(frame * 0.05f), 0, -222);
            auto t0 = std::chrono::steady_clock::now();
            for (NavMeshAgent* a : agents) a->SetDestination(target);
            b.engine.RunFrame(1.0 / 60);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        return seconds * 1e6 / 120;
    };
    double held = 0, carried = 0;
    for (auto _ : state) {
        // Both modes are timed in every iteration, so a slow spell of the machine tends to weigh
        // on both.
        carried += framesMicroseconds(true);
        held += framesMicroseconds(false);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["auto_traversal_us"] = carried / n;
    // The budget is relative to this run's own measurement: 500 µs with automatic traversal allows
    // 600 µs without.
    bench::ReportAgainstBudget(state, "held_us", held / n, 1.2 * carried / n);
}
BENCHMARK(BM_NavAgentsRetargetedEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace dash
