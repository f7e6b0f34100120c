// A whole headless run at Hard: "Field" as the app builds it (Velda, 30
// chasers, the navmesh from the cache), stepped at 60 frames a second from
// the start sequence to the end of the 90-second clock. The runner stands
// where it starts and cannot be caught, so that the run lasts its full length
// with the chasers gathered around it. Reports how many times faster than
// real time the run goes (budget: at least 100, as wall milliseconds per
// game second against 10) and the frame's cost split into physics (fixed
// steps with their contact callbacks), navigation (the crowd), animation
// (the animators and their hooks) and the components' own steps (updates,
// fixed updates, sequences).
#include <chrono>
#include <filesystem>

#include "BenchBudget.h"
#include "BenchScenes.h"
#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/nav/NavMeshSystem.h"
#include "game/match/GameController.h"
#include "game/player/PlayerCaught.h"

namespace dash {
namespace {

using Clock = std::chrono::steady_clock;

/// Times the engine's fixed steps and its after-update step (the crowd) by
/// marking them from systems that run first and last in each.
struct StepTimes {
    double physics = 0, navigation = 0, animation = 0;
    Clock::time_point fixedStart, afterUpdateStart, animationStart;
};
StepTimes* gTimes = nullptr;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

class FirstMark : public EngineSystem {
public:
    int Priority() const override { return -1000000; }
    void FixedStep(float) override { gTimes->fixedStart = Clock::now(); }
    void AfterUpdate(float) override { gTimes->afterUpdateStart = Clock::now(); }
    void AnimationStep(float) override { gTimes->animationStart = Clock::now(); }
};

class LastMark : public EngineSystem {
public:
    int Priority() const override { return 1000000; }
    void FixedStep(float) override { gTimes->physics += Since(gTimes->fixedStart); }
    void AfterUpdate(float) override { gTimes->navigation += Since(gTimes->afterUpdateStart); }
    void AnimationStep(float) override { gTimes->animation += Since(gTimes->animationStart); }
};

/// The Hard Field with a runner that cannot be caught, so the run lasts its 90 s.
void LoadHardFieldUncatchable(Engine& engine) {
    bench::LoadHardField(engine);
    if (GameObject* runner = FindWithTag("Player"))
        if (auto* caught = runner->GetComponent<PlayerCaught>()) caught->isNonCaughtTime = true;
}

void BM_HardRun(benchmark::State& state) {
    {
        Engine warm;  // fills the navmesh cache
        LoadHardFieldUncatchable(warm);
    }
    constexpr int64_t kFrameLimit = 60 * 120;  // a run lasts 92.5 s; this is a guard
    constexpr double kFrame = 1.0 / 60;
    StepTimes times;
    gTimes = &times;
    double wall = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        Engine engine;
        engine.System<FirstMark>();
        engine.System<LastMark>();
        LoadHardFieldUncatchable(engine);
        const auto t0 = Clock::now();
        for (int64_t i = 0; i < kFrameLimit; ++i) {
            engine.RunFrame(kFrame);
            ++frames;
            GameController* gc = GameController::instance.Get();
            if (gc && gc->Finished()) break;
        }
        wall += Since(t0);
    }
    gTimes = nullptr;
    const double game = static_cast<double>(frames) * kFrame;
    const double perFrameUs = 1e6 / static_cast<double>(frames);
    state.counters["times_real_time"] = game / wall;
    state.counters["frames_per_run"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["us_physics"] = times.physics * perFrameUs;
    state.counters["us_navigation"] = times.navigation * perFrameUs;
    state.counters["us_animation"] = times.animation * perFrameUs;
    state.counters["us_components"] =
        (wall - times.physics - times.navigation - times.animation) * perFrameUs;
    bench::ReportAgainstBudget(state, "wall_ms_per_game_s", wall * 1e3 / game, 10);
}
BENCHMARK(BM_HardRun)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dash
