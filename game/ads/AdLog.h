// The ad components' log lines: each goes to the engine log and is counted
// by its text for the run summary ("ads" in --summary-json).
//
//   AdLog("QuarnAdBanner: Show");
//   const auto& counts = AdLogBook::Counts();   // {"QuarnAdBanner: Show": 2, ...}
#pragma once

#include <map>
#include <string>

#include "engine/core/Engine.h"

namespace dash {

/// The counts of one app run (one Engine).
class AdLogBook : public EngineSystem {
public:
    /// Each line written so far with how often; empty while no Engine exists.
    static const std::map<std::string, int>& Counts();

private:
    friend void AdLog(std::string line);
    std::map<std::string, int> counts_;
};

/// Writes `line` to the engine log and counts it.
void AdLog(std::string line);

}  // namespace dash
