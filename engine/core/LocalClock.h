// The device's local clock: the date and time its owner set, which may jump
// (unlike game time). Tests and deterministic runs give it a source of
// their own.
//
//   LocalTime expires = LocalClock::Now() + std::chrono::hours(4);
//   LocalClock::SetSource([&] { return testNow; });
#pragma once

#include <chrono>
#include <functional>

namespace dash {

using LocalTime = std::chrono::system_clock::time_point;

class LocalClock {
public:
    static LocalTime Now();
    /// Reads the time from `source` from now on; an empty one goes back to
    /// the system's clock.
    static void SetSource(std::function<LocalTime()> source);

private:
    friend class Application;  // each run starts on the system's clock
    static void Reset() { SetSource(nullptr); }
};

}  // namespace dash
