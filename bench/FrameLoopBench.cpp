// The frame loop's own cost: 1000 objects with 3 components each, every
// component overriding FixedUpdate, Update and LateUpdate.
// Budget: 50 ns per component update (all of one component's calls in a frame).
#include <chrono>

#include "BenchBudget.h"
#include "engine/core/Engine.h"

namespace dash {
namespace {

class Busy : public Component {
public:
    void FixedUpdate() override { ++ticks; }
    void Update() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
    int64_t ticks = 0;
};

void BM_FrameLoop1000x3(benchmark::State& state) {
    Engine engine;
    SceneManager::RegisterBuilder("Bench", [](Scene& s) {
        for (int i = 0; i < 1000; ++i) {
            GameObject* o = s.CreateObject("o");
            for (int c = 0; c < 3; ++c) o->AddComponent<Busy>();
        }
    });
    SceneManager::LoadScene("Bench");
    engine.ProcessLoads();
    engine.RunFrame(1.0 / 60);
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine.RunFrame(1.0 / 60);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double ns = seconds * 1e9 / (3000.0 * static_cast<double>(state.iterations()));
    bench::ReportAgainstBudget(state, "ns_per_component_update", ns, 50);
}
BENCHMARK(BM_FrameLoop1000x3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dash
