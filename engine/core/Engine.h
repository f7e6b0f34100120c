// The engine: owns the scenes, the component lifecycle and the services,
// and runs the frame.
//
// One Engine exists at a time (tests make one per case). RunFrame runs:
//  1. input (systems' BeginFrame)
//  2. fixed steps of fixedDeltaTime: FixedUpdate, then systems' FixedStep
//     (the physics step and its contact callbacks)
//  3. Start of components not yet started
//  4. Update
//     systems' AfterUpdate (navigation agents)
//  5. sequences resumed
//  6. systems' AnimationStep (animators, root motion, look-at)
//  7. LateUpdate
//  8. systems' Render
//  9. end-of-frame sequences
// 10. destroys that fell due, then scene loads (systems' OnScenesLoaded runs
//     after the loads of the step)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Scene.h"

namespace dash {

class Lifecycle;

/// A service that takes part in the frame. Override only what it needs.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Lower runs first within each step.
    virtual int Priority() const { return 0; }
    virtual void BeginFrame() {}
    virtual void FixedStep(float dt) {}
    virtual void AfterUpdate(float dt) {}
    virtual void AnimationStep(float dt) {}
    virtual void Render() {}
    virtual void OnScenesLoaded() {}
    virtual void OnSceneUnloading(Scene& scene) {}
};

struct EngineConfig {
    uint64_t seed = 12345;  ///< seed of the random source
    float fixedDeltaTime = 0.02f;
};

class Engine {
public:
    explicit Engine(const EngineConfig& config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    /// The system of type S, created on first use.
    template <class S>
    S& System() {
        for (auto& e : systems_)
            if (e.type == typeid(S)) return static_cast<S&>(*e.system);
        auto s = std::make_unique<S>();
        S& ref = *s;
        AddSystem(typeid(S), std::move(s));
        return ref;
    }
    template <class S>
    S* FindSystem() const {
        for (auto& e : systems_)
            if (e.type == typeid(S)) return static_cast<S*>(e.system.get());
        return nullptr;
    }

    /// Runs one frame of `unscaledDt` seconds of real time.
    void RunFrame(double unscaledDt);
    /// Carries out pending scene loads now (start-up, tests).
    void ProcessLoads();

    const EngineConfig& config() const { return config_; }

private:
    struct Entry {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };
    void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> s);
    void RefreshOrder();
    /// Every system in priority order, outside the frame's steps.
    void ForEachSystem(const std::function<void(EngineSystem&)>& fn);

    EngineConfig config_;
    std::unique_ptr<Lifecycle> lifecycle_;  // outlives the scenes' objects
    std::vector<Entry> systems_;            // in creation order; entries never move
    std::vector<EngineSystem*> order_;      // by priority, rebuilt when a system is added
    bool orderDirty_ = false;
};

}  // namespace dash
