// The JSON summary of a headless run (--summary-json).
#pragma once

#include <cstdint>
#include <string>

namespace dash {

/// Collects the run's end state from the loaded scenes as one JSON object.
std::string MakeRunSummary(int64_t frames, const std::string& edition);
/// Writes text to `path`; false with a log line when it cannot.
bool WriteTextFile(const std::string& path, const std::string& text);

}  // namespace dash
