/*
 * Answers each request for the time from one replaceable source shared by the program, or from the
 * system clock while that source is empty.
 */
#include "engine/core/LocalClock.h"

#include <utility>

namespace dash {

namespace {
std::function<LocalTime()>& Source() {
    static std::function<LocalTime()> source;
    return source;
}
}  // namespace

LocalTime LocalClock::Now() {
    const auto& source = Source();
    return source ? source() : std::chrono::system_clock::now();
}

void LocalClock::SetSource(std::function<LocalTime()> source) {
    Source() = std::move(source);
}

}  // namespace dash
