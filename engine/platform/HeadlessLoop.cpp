/*
 * Steps the engine by a fixed frame time until a limit, a quit request or the end of the grace
 * period.
 */
#include "engine/platform/HeadlessLoop.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace dash {

int64_t RunHeadless(Engine& engine, const HeadlessOptions& options) {
    int64_t frames = 0;
    int64_t graceLeft = -1;
    const int64_t graceFrames =
        static_cast<int64_t>(std::llround(options.graceSeconds / options.frameSeconds));
    const int64_t limit = options.maxFrames >= 0 ? options.maxFrames : options.safetyFrames;
    while (frames < limit && !Application::quitRequested()) {
        engine.RunFrame(options.frameSeconds);
        ++frames;
        // A set maxFrames rules alone: stopWhen is then not asked.
        if (options.maxFrames >= 0) continue;
        if (graceLeft < 0 && options.stopWhen && options.stopWhen()) graceLeft = graceFrames;
        // The test comes before the decrement, so a grace of 60 runs exactly 60 frames after the
        // one that met the condition.
        if (graceLeft >= 0 && graceLeft-- == 0) break;
    }
    if (options.maxFrames < 0 && frames >= limit)
        Log::Info("Headless: stopped at the safety limit of {} frames", limit);
    return frames;
}

}  // namespace dash
