#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "engine/core/Application.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace dash {

namespace {
Engine* gEngine = nullptr;
}

Engine::Engine(const EngineConfig& config)
    : config_(config), lifecycle_(std::make_unique<Lifecycle>()) {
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
    order_.clear();
    while (!systems_.empty()) {
        // Out of reach before it goes, as if it had never been made.
        bySlot_[systems_.back().slot] = nullptr;
        systems_.pop_back();
    }
    gEngine = nullptr;
}

Engine& Engine::Get() {
    assert(gEngine && "no Engine exists");
    return *gEngine;
}

bool Engine::Exists() {
    return gEngine != nullptr;
}

size_t detail::NextSystemSlot() {
    static size_t next = 0;
    return next++;
}

void Engine::AddSystem(size_t slot, std::unique_ptr<EngineSystem> s) {
    // Appended, never moved: a system made during a step joins the steps in
    // priority order from the next step on (RefreshOrder).
    if (slot >= bySlot_.size()) bySlot_.resize(slot + 1, nullptr);
    bySlot_[slot] = s.get();
    systems_.push_back(Entry{slot, std::move(s)});
    orderDirty_ = true;
}

void Engine::RefreshOrder() {
    if (!orderDirty_) return;
    order_.clear();
    for (auto& e : systems_) order_.push_back(e.system.get());
    std::stable_sort(
        order_.begin(), order_.end(),
        [](const EngineSystem* a, const EngineSystem* b) { return a->Priority() < b->Priority(); });
    orderDirty_ = false;
}

void Engine::ForEachSystem(const std::function<void(EngineSystem&)>& fn) {
    RefreshOrder();
    std::vector<EngineSystem*> order = order_;  // a system may be made meanwhile
    for (EngineSystem* s : order) fn(*s);
}

void Engine::ProcessLoads() {
    auto unloading = [this](Scene& scene) {
        ForEachSystem([&](EngineSystem& s) { s.OnSceneUnloading(scene); });
    };
    if (SceneManager::ProcessLoads(unloading))
        ForEachSystem([](EngineSystem& s) { s.OnScenesLoaded(); });
}

void Engine::RunFrame(double unscaledDt) {
    // The order is fixed for the length of a step: a system made during one
    // (on first use) takes part from the next step.
    auto each = [this](auto&& fn) {
        RefreshOrder();
        const size_t count = order_.size();
        for (size_t i = 0; i < count; ++i) fn(*order_[i]);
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
        lifecycle_->RunFixedUpdate();
        each([&](EngineSystem& s) { s.FixedStep(static_cast<float>(fixed)); });
        Time::inFixedStep_ = false;
    }

    // 3-4. Start, Update, then the agents.
    lifecycle_->RunStarts();
    lifecycle_->RunUpdate();
    each([&](EngineSystem& s) { s.AfterUpdate(Time::deltaTime_); });

    // 5. Sequences.
    lifecycle_->ResumeSequences(false);

    // 6-7. Animation, then LateUpdate.
    each([&](EngineSystem& s) { s.AnimationStep(Time::deltaTime_); });
    lifecycle_->RunLateUpdate();

    // 8. Rendering.
    each([](EngineSystem& s) { s.Render(); });

    // 9. End of frame.
    Sequence::inEndOfFrameStep = true;
    lifecycle_->ResumeSequences(true);
    Sequence::inEndOfFrameStep = false;

    // 10. Destroys, then loads.
    lifecycle_->ProcessDestroys();
    ProcessLoads();
}

}  // namespace dash
