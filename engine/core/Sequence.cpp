#include "engine/core/Sequence.h"

#include <cassert>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace dash {

void Sequence::promise_type::unhandled_exception() {
    // Nothing may throw across the frame loop: log it and end the sequence.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Info("Sequence ended by an exception: {}", e.what());
    } catch (...) {
        Log::Info("Sequence ended by an unknown exception");
    }
}

namespace detail {
void BeginWait(Sequence::promise_type& p, WaitKind kind, double seconds) {
    p.wait = kind;
    p.waitedFrom = Time::frameCount();
    p.resumeAt = Time::timeAsDouble() + seconds;
    p.until = nullptr;
    p.askedAtEndOfFrame = Sequence::inEndOfFrameStep;
}
}  // namespace detail

bool Sequence::Ready(bool endOfFrame) const {
    if (done()) return false;
    const promise_type& p = handle_.promise();
    switch (p.wait) {
        case WaitKind::None:
            return !endOfFrame;
        case WaitKind::EndOfFrame:
            // Asked for in an end step itself: the next frame's end step.
            return endOfFrame && (Time::frameCount() > p.waitedFrom ||
                                  (Time::frameCount() == p.waitedFrom && !p.askedAtEndOfFrame));
        default:
            break;
    }
    if (endOfFrame || Time::frameCount() <= p.waitedFrom) return false;
    switch (p.wait) {
        case WaitKind::Seconds:
            // A tiny tolerance so that 2.5 s of 1/60 frames ends on frame 150.
            return Time::timeAsDouble() + 1e-7 >= p.resumeAt;
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Until:
            return !p.until || p.until();
        default:
            return false;
    }
}

void Sequence::Resume() {
    if (done()) return;
    handle_.promise().wait = WaitKind::None;
    handle_.resume();
}

void Sequence::Reset() {
    if (handle_) {
        handle_.destroy();
        handle_ = {};
    }
}

}  // namespace dash
