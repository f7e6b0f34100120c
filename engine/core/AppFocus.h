// Whether the app is in the foreground: the window reports focus and
// minimise events here (a phone would report the app being sent away and
// brought back), tests and simulations report their own.
//
//   int id = AppFocus::Subscribe([](bool foreground) { ... });
//   AppFocus::Set(false);   // subscribers hear of the change at once
//   AppFocus::Unsubscribe(id);
//
// Rules worth knowing: only changes are reported (setting the state it is
// already in does nothing); Set and the subscribers run on the frame loop's
// thread; each Engine starts in the foreground with no subscribers.
#pragma once

#include <functional>

namespace dash {

class AppFocus {
public:
    static bool inForeground() { return foreground_; }
    /// Moves the app to the foreground (true) or the background (false).
    static void Set(bool foreground);
    /// `handler` hears every later change; returns the id to unsubscribe with.
    static int Subscribe(std::function<void(bool)> handler);
    static void Unsubscribe(int id);

private:
    friend class Application;  // resets it with the rest of a run's state
    static void Reset();

    static inline bool foreground_ = true;
};

}  // namespace dash
