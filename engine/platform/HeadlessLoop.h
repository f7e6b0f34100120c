// The headless loop: frames of a fixed length with no window and no sound
// device, until a frame limit, a quit, or a stop condition plus a grace time.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Engine.h"

namespace dash {

struct HeadlessOptions {
    double frameSeconds = 1.0 / 60.0;  ///< length of every frame
    int64_t maxFrames = -1;            ///< stop after this many frames; -1 for none
    /// Checked after every frame; once true, the loop runs `graceSeconds` more.
    std::function<bool()> stopWhen;
    double graceSeconds = 1.0;
    /// Safety limit when neither maxFrames nor stopWhen ends the run.
    int64_t safetyFrames = 60 * 60 * 10;
};

/// Runs frames; returns the number of frames run.
int64_t RunHeadless(Engine& engine, const HeadlessOptions& options);

}  // namespace dash
