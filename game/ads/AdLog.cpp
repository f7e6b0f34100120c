/*
 * Counts log lines in a map owned by the running Engine, so the tally ends with it; the log itself
 * needs no Engine.
 */
#include "game/ads/AdLog.h"

#include "engine/core/Log.h"

namespace dash {

const std::map<std::string, int>& AdLogBook::Counts() {
    static const std::map<std::string, int> none;
    if (!Engine::Exists()) return none;
    AdLogBook* book = Engine::Get().FindSystem<AdLogBook>();
    return book ? book->counts_ : none;
}

void AdLog(std::string line) {
    // Must come before the move below, which may empty `line`.
    if (Engine::Exists()) ++Engine::Get().System<AdLogBook>().counts_[line];
    Log::Write(std::move(line));
}

}  // namespace dash
