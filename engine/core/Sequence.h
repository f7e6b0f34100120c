// Sequences: routines that wait between their steps, written as coroutines.
//
//   Sequence DoStart() {
//       co_await WaitForSeconds(2.5f);
//       isPlaying = true;
//   }
//   ... StartSequence(DoStart());
//
// A started sequence runs at once up to its first wait. The engine resumes it
// in the frame's sequence step (after Update) once its wait is over, or after
// rendering for EndOfFrame. Every wait lasts at least until the next frame.
// The owning component keeps the sequence; it ends when the owner is
// destroyed or its object deactivated, without running further.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace dash {

enum class WaitKind : uint8_t { None, Seconds, NextFrame, EndOfFrame, Until };

class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;             // game time, for Seconds
        int64_t waitedFrom = 0;          // frame in which the wait began
        bool askedAtEndOfFrame = false;  // the wait began in an end-of-frame step
        std::function<bool()> until;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    /// True when the wait is over at this point of the frame (`endOfFrame`
    /// is true only in the end-of-frame step).
    bool Ready(bool endOfFrame) const;
    /// Runs the sequence up to its next wait.
    void Resume();
    void Reset();

    /// Set by the engine while it runs the end-of-frame step.
    static inline bool inEndOfFrameStep = false;

private:
    Handle handle_;
};

namespace detail {
void BeginWait(Sequence::promise_type& p, WaitKind kind, double seconds);
template <WaitKind Kind>
struct WaitAwaiter {
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) {
        BeginWait(h.promise(), Kind, seconds);
        if constexpr (Kind == WaitKind::Until) h.promise().until = std::move(until);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of game time (at least one frame).
inline auto WaitForSeconds(double seconds) {
    return detail::WaitAwaiter<WaitKind::Seconds>{seconds, {}};
}
/// Waits for the sequence step of the next frame.
inline auto NextFrame() {
    return detail::WaitAwaiter<WaitKind::NextFrame>{};
}
/// Waits for the end of the frame, after rendering (of the next frame when
/// asked for during or after that step).
inline auto EndOfFrame() {
    return detail::WaitAwaiter<WaitKind::EndOfFrame>{};
}
/// Waits until `condition` is true, checked once a frame from the next frame on.
inline auto WaitUntil(std::function<bool()> condition) {
    return detail::WaitAwaiter<WaitKind::Until>{0, std::move(condition)};
}

}  // namespace dash
