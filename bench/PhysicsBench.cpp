// Physics queries over a city-sized static world: 2,000 boxes on a 340 x 280
// area (the spawn sampler's case). Reports nanoseconds per downward ray
// (budget 2,000 ns), per CheckSphere of radius 4, and per fixed step with
// the static world idle (it should not grow with the box count).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace dash {
namespace {

constexpr int kBoxes = 2000;
constexpr double kRayBudgetNs = 2000;

// Repeatable random numbers. The state is open so that a benchmark can reseed it and draw its
// query points from another place in the sequence than the buildings.
struct Lcg {
    uint32_t state = 12345;
    float Next01() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) * (1.0f / 16777216.0f);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next01(); }
};

/// Loads a scene with the ground and kBoxes buildings inside x -340..0, z -280..0.
void BuildCity() {
    SceneManager::RegisterBuilder("BenchCity", [](Scene& scene) {
        GameObject* ground = scene.CreateObject("ground");
        ground->transform().SetPosition({-170, -0.5f, -140});
        // One unit thick and centred at -0.5, so the ground's top is at y 0.
        ground->AddComponent<BoxCollider>()->size = {340, 1, 280};
        Lcg random;
        for (int i = 0; i < kBoxes; ++i) {
            GameObject* box = scene.CreateObject("building");
            // Braces evaluate left to right, so width, height and depth take their draws in that
            // order.
            Vector3 size{random.Range(3, 12), random.Range(3, 40), random.Range(3, 12)};
            box->transform().SetPositionAndRotation(
                {random.Range(-340, 0), size.y * 0.5f, random.Range(-280, 0)},
                Euler(0, random.Range(0, 90), 0));
            box->AddComponent<BoxCollider>()->size = size;
        }
    });
    SceneManager::LoadScene("BenchCity");
    // Goes through the current engine, so the caller must have constructed one before calling
    // BuildCity.
    Engine::Get().ProcessLoads();
}

// Times `body` as one batch, which spreads the cost of reading the clock over its calls.
// `callsPerIteration` must match what the body does: 1000 calls in 500 µs give 500 ns each, a
// ratio of 0.25 against 2000. A budget of 0 reports no ratio.
template <class F>
void Measure(benchmark::State& state, int callsPerIteration, const char* name, double budgetNs,
             F&& body) {
    double totalNs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        body();
        totalNs +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
    }
    double perCall = totalNs / (static_cast<double>(state.iterations()) * callsPerIteration);
    state.counters[name] = perCall;
    if (budgetNs > 0) state.counters["budget_ratio"] = perCall / budgetNs;
}

void BM_DownwardRays(benchmark::State& state) {
    Engine engine;
    BuildCity();
    // Runs the new scene's first frame before the timing starts.
    engine.RunFrame(0.02);
    Lcg random;
    random.state = 777;
    Vector3 origins[1000];
    // From y 70 a ray of 100 reaches y -30, starting above the tallest roof (40) and passing the
    // ground, so a ray that misses the buildings still has something to hit.
    for (Vector3& o : origins) o = {random.Range(-340, 0), 70, random.Range(-280, 0)};
    int hits = 0;
    Measure(state, 1000, "ns_per_ray", kRayBudgetNs, [&] {
        RaycastHit hit;
        for (const Vector3& o : origins) hits += Physics::Raycast(o, {0, -1, 0}, hit, 100) ? 1 : 0;
    });
    // Uses the count, so that the compiler cannot drop the queries as dead work.
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_DownwardRays)->Unit(benchmark::kMicrosecond);

void BM_CheckSphere(benchmark::State& state) {
    Engine engine;
    BuildCity();
    engine.RunFrame(0.02);
    Lcg random;
    random.state = 99;
    Vector3 centers[1000];
    for (Vector3& c : centers)
        c = {random.Range(-340, 0), random.Range(1, 10), random.Range(-280, 0)};
    int found = 0;
    Measure(state, 1000, "ns_per_check", 0, [&] {
        for (const Vector3& c : centers) found += Physics::CheckSphere(c, 4) ? 1 : 0;
    });
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_CheckSphere)->Unit(benchmark::kMicrosecond);

void BM_IdleStepOverStaticCity(benchmark::State& state) {
    Engine engine;
    BuildCity();
    // One runner-like body so the step has real work besides the statics.
    GameObject* runner = CreateGameObject("runner");
    runner->transform().SetPosition({-170, 1, -140});
    runner->AddComponent<CapsuleCollider>();
    runner->AddComponent<Rigidbody>()->constraints = Rigidbody::FreezeRotation;
    PhysicsSystem& physics = engine.System<PhysicsSystem>();
    // Ten steps, 0.2 s of game time, let the body settle before timing. The system is stepped
    // directly, which leaves the rest of the frame out of the figure.
    for (int i = 0; i < 10; ++i) physics.FixedStep(0.02f);
    Measure(state, 1, "ns_per_step", 0, [&] { physics.FixedStep(0.02f); });
}
BENCHMARK(BM_IdleStepOverStaticCity)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dash
