// Sound: one frame of the mixer with a Hard run's worth of sources, and the
// synthesis of every clip the game makes. Budgets: 0.2 ms a frame for the
// mix (about 1% of a 60 Hz frame), 200 ms for all the clips (made once, at
// the first scene).
#include <chrono>

#include "BenchBudget.h"
#include "content/sounds/Effects.h"
#include "content/sounds/Music.h"
#include "content/sounds/SoundBank.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace dash {
namespace {

using Clock = std::chrono::steady_clock;

struct Discard : AudioOutput {
    float sum = 0;
    void Write(const float* interleaved, int frames) override { sum += interleaved[frames - 1]; }
};

/// Music, the announcer, the runner's footsteps and 30 chasers jumping now and then.
void BM_MixerFrame(benchmark::State& state) {
    Engine engine;
    SceneManager::RegisterBuilder("Mix", [](Scene& s) {
        auto* music = s.CreateObject("Music")->AddComponent<AudioSource>();
        music->clip = sounds::PlayMusic()[0];
        music->loop = true;
        music->playOnAwake = true;
        for (int i = 0; i < 32; ++i) s.CreateObject("Source")->AddComponent<AudioSource>();
    });
    SceneManager::LoadScene("Mix");
    engine.ProcessLoads();
    Discard out;
    engine.System<AudioSystem>().SetOutput(&out);
    std::vector<AudioSource*> sources = FindObjectsOfType<AudioSource>();
    int frame = 0;
    double us = 0;
    for (auto _ : state) {
        // Every source starts something every half second, in turn: about 16
        // one-shots sound at any time, as in a busy run.
        for (size_t i = 1; i < sources.size(); ++i)
            if ((frame + int(i)) % 30 == 0)
                sources[i]->PlayOneShot(i % 2 ? sounds::Jump() : sounds::Footstep());
        auto t0 = Clock::now();
        engine.RunFrame(1.0 / 60);
        us += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        ++frame;
    }
    benchmark::DoNotOptimize(out.sum);
    bench::ReportAgainstBudget(state, "frame_us", us / static_cast<double>(state.iterations()),
                               200);
}
BENCHMARK(BM_MixerFrame)->Iterations(600);

void BM_SynthesiseEveryClip(benchmark::State& state) {
    double ms = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (auto make :
             {music::Loading, music::Menu, music::PlayA, music::PlayB, music::PlayC, music::Win,
              music::Lose, effects::Jump, effects::CrystalPickUp, effects::Spark,
              effects::KnockDown, effects::Click, effects::Toggle, effects::Start, effects::Restart,
              effects::BackToMenu, effects::Footstep, effects::Landing})
            benchmark::DoNotOptimize(make());
        ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    bench::ReportAgainstBudget(state, "all_clips_ms", ms / static_cast<double>(state.iterations()),
                               200);
}
BENCHMARK(BM_SynthesiseEveryClip)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dash
