#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace dash {

namespace {
Engine* gEngine = nullptr;
}

Engine::Engine(const EngineConfig& config) : config_(config) {
    assert(!gEngine && "one Engine at a time");
    gEngine = this;
    Time::Reset();
    Time::fixedDeltaTime_ = config.fixedDeltaTime;
    Random::Seed(config.seed);
    Application::ResetRunState();
    SceneManager::Reset();
}

Engine::~Engine() {
    SceneManager::Shutdown();
    // Systems go last: components' OnDestroy may still reach them.
    while (!systems_.empty()) systems_.pop_back();
    gEngine = nullptr;
}

Engine& Engine::Get() {
    assert(gEngine && "no Engine exists");
    return *gEngine;
}

bool Engine::Exists() {
    return gEngine != nullptr;
}

void Engine::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> s) {
    int priority = s->Priority();
    auto at = std::upper_bound(systems_.begin(), systems_.end(), priority,
                               [](int p, const Entry& e) { return p < e.system->Priority(); });
    systems_.insert(at, Entry{type, std::move(s)});
}

void Engine::NotifyUnloading(Scene& scene) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnSceneUnloading(scene);
}

void Engine::ProcessLoads() {
    SceneManager::ProcessLoads();
}

void Engine::RunFrame(double unscaledDt) {
    // Systems are reached by index: a step may create a system on first use.
    auto each = [this](auto&& fn) {
        for (size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i].system);
    };

    ++Time::frameCount_;
    Time::unscaledDeltaTime_ = static_cast<float>(unscaledDt);
    Time::realtime_ += unscaledDt;
    double dt = std::min<double>(unscaledDt * Time::timeScale_, Time::kMaxDeltaTime);
    Time::deltaTime_ = static_cast<float>(dt);
    Time::time_ += dt;

    // 1. Input.
    each([](EngineSystem& s) { s.BeginFrame(); });

    // 2. Fixed steps, as many as the elapsed game time asks for.
    const double fixed = Time::fixedDeltaTime_;
    while (Time::fixedTime_ + fixed <= Time::time_ + 1e-9) {
        Time::fixedTime_ += fixed;
        Time::inFixedStep_ = true;
        SceneManager::RunFixedUpdate();
        each([&](EngineSystem& s) { s.FixedStep(static_cast<float>(fixed)); });
        Time::inFixedStep_ = false;
    }

    // 3-4. Start, Update, then the agents.
    SceneManager::RunStarts();
    SceneManager::RunUpdate();
    each([&](EngineSystem& s) { s.AfterUpdate(Time::deltaTime_); });

    // 5. Sequences.
    SceneManager::ResumeSequences(false);

    // 6-7. Animation, then LateUpdate.
    each([&](EngineSystem& s) { s.AnimationStep(Time::deltaTime_); });
    SceneManager::RunLateUpdate();

    // 8. Rendering.
    each([](EngineSystem& s) { s.Render(); });

    // 9. End of frame.
    Sequence::inEndOfFrameStep = true;
    SceneManager::ResumeSequences(true);
    Sequence::inEndOfFrameStep = false;

    // 10. Destroys, then loads.
    SceneManager::ProcessDestroys();
    SceneManager::ProcessLoads();
}

}  // namespace dash
