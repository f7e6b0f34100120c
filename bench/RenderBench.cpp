// Frames per second of a Hard run (30 chasers) at 1280 x 720 in a window
// on a virtual X server, drawn by Mesa's software renderer, with OpenGL 3.3
// and with OpenGL ES 3.0, three seconds into the run. A frame is everything
// the player waits for: the game's step, the drawing and the swap.
// Budgets: 60 frames per second (16.7 ms a frame) and 100 draw calls. The
// frame time depends on what else the machine runs; the CPU time of all the
// process's threads per frame does much less.
#include <time.h>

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
#include "engine/platform/VirtualDisplay.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"

namespace dash {
namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

void BM_HardRunFrame(benchmark::State& state) {
    const bool gles = state.range(0) != 0;
    state.SetLabel(gles ? "OpenGL ES 3.0, 1280x720, Hard" : "OpenGL 3.3, 1280x720, Hard");
    VirtualDisplay display;
    std::string why;
    if (!display.Start(why)) {
        state.SkipWithError(("no virtual display: " + why).c_str());
        return;
    }
    Engine engine;
    engine.System<NavMeshSystem>().SetCacheDirectory(bench::NavCacheDirectory());
    Application::SetProductName("Velda Dash Off");
    PlayerPrefs::Reset();
    PlayerPrefs::SetString("str_level", "2");
    Window window;
    WindowOptions options;
    options.gles = gles;
    if (!window.Open(options, why)) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    RegisterScenes();
    SceneManager::LoadScene("Field");
    engine.ProcessLoads();
    double stepSeconds = 0, presentSeconds = 0;
    auto frame = [&] {
        window.PumpEvents();
        auto t0 = Clock::now();
        engine.RunFrame(1.0 / 60);
        auto t1 = Clock::now();
        window.Present();
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();
        presentSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
    };
    for (int i = 0; i < 180; ++i) frame();  // three seconds in: the run has started

    stepSeconds = presentSeconds = 0;
    double seconds = 0, calls = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        auto t0 = Clock::now();
        frame();
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        calls += engine.System<RenderSystem>().stats().drawCalls;
    }
    const double cpu = ProcessCpuSeconds() - cpu0;
    const double n = static_cast<double>(state.iterations());
    bench::ReportAgainstBudget(state, "frame_ms", seconds * 1000 / n, 1000.0 / 60);
    bench::ReportAgainstBudget(state, "draw_calls", calls / n, 100);
    state.counters["fps"] = n / seconds;
    // The frame's step (game and drawing commands) and the swap, which waits
    // for the software renderer to finish the picture.
    state.counters["step_ms"] = stepSeconds * 1000 / n;
    state.counters["present_ms"] = presentSeconds * 1000 / n;
    // Every thread's time (the software renderer draws on all cores): the
    // frame's work, which other load on the machine does not change.
    state.counters["cpu_ms_all_threads"] = cpu * 1000 / n;
    state.counters["instances"] = engine.System<RenderSystem>().stats().instances;
}
BENCHMARK(BM_HardRunFrame)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dash
