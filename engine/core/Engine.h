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

namespace detail {
/// A number of its own for each system type, handed out on first use.
size_t NextSystemSlot();
template <class S>
size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
}
}  // namespace detail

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
        if (S* found = FindSystem<S>()) return *found;
        auto s = std::make_unique<S>();
        S& ref = *s;
        AddSystem(detail::SystemSlot<S>(), std::move(s));
        return ref;
    }
    /// Looked up by the type's slot: components ask for their systems every frame.
    template <class S>
    S* FindSystem() const {
        const size_t slot = detail::SystemSlot<S>();
        return slot < bySlot_.size() ? static_cast<S*>(bySlot_[slot]) : nullptr;
    }

    /// Runs one frame of `unscaledDt` seconds of real time.
    void RunFrame(double unscaledDt);
    /// Carries out pending scene loads now (start-up, tests).
    void ProcessLoads();

    const EngineConfig& config() const { return config_; }

private:
    struct Entry {
        size_t slot;
        std::unique_ptr<EngineSystem> system;
    };
    void AddSystem(size_t slot, std::unique_ptr<EngineSystem> s);
    void RefreshOrder();
    /// Every system in priority order, outside the frame's steps.
    void ForEachSystem(const std::function<void(EngineSystem&)>& fn);

    EngineConfig config_;
    std::unique_ptr<Lifecycle> lifecycle_;  // outlives the scenes' objects
    std::vector<Entry> systems_;            // in creation order; entries never move
    std::vector<EngineSystem*> bySlot_;     // the systems by their type's slot (or null)
    std::vector<EngineSystem*> order_;      // by priority, rebuilt when a system is added
    bool orderDirty_ = false;
};

}  // namespace dash
