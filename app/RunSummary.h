// The JSON summary of a headless run (--summary-json).
#pragma once

#include <cstdint>
#include <string>

namespace dash {

struct RunStats;

/// Collects the run's end state from the loaded scenes, with what was recorded
/// while it played (when given), as one JSON object.
std::string MakeRunSummary(int64_t frames, const std::string& edition,
                           const RunStats* recorded = nullptr);
/// Writes text to `path`; false with a log line when it cannot.
bool WriteTextFile(const std::string& path, const std::string& text);

}  // namespace dash
