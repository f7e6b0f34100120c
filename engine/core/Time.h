// Game time. The engine advances it once a frame (Engine::RunFrame).
//
// deltaTime is the frame's game time (unscaled x timeScale, capped at
// kMaxDeltaTime); inside FixedUpdate and physics callbacks it reads as
// fixedDeltaTime. Game time is kept as a double so that sums of 1/60 do not
// drift; the float accessors are for game code.
#pragma once

#include <cstdint>

namespace dash {

class Time {
public:
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static double realtimeSinceStartup() { return realtime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static int64_t frameCount() { return frameCount_; }
    static bool inFixedStep() { return inFixedStep_; }

private:
    friend class Engine;
    static void Reset();

    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float timeScale_ = 1;
    static inline double time_ = 0;
    static inline double fixedTime_ = 0;
    static inline double realtime_ = 0;
    static inline int64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

}  // namespace dash
