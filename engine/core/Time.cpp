/*
 * Puts the clocks, frame count, time scale and fixed step back to their starting values.
 */
#include "engine/core/Time.h"

namespace dash {

void Time::Reset() {
    deltaTime_ = 0;
    unscaledDeltaTime_ = 0;
    fixedDeltaTime_ = 0.02f;
    timeScale_ = 1;
    time_ = 0;
    fixedTime_ = 0;
    realtime_ = 0;
    frameCount_ = 0;
    inFixedStep_ = false;
}

}  // namespace dash
