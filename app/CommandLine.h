// The game's command line (`./dash play ...`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dash {

struct PlayOptions {
    bool headless = false;
    std::string scene = "Field";
    std::string product;  ///< empty: the build's product name
    std::string lang;     ///< empty: from the locale environment
    int level = -1;       ///< -1: the stored level
    uint64_t seed = 12345;
    int64_t frames = -1;  ///< -1: until the run ends and one second more
    double dt = 1.0 / 60.0;
    bool autoplay = false;
    std::string prefs;  ///< empty: the user's data directory
    std::string summaryJson;
    std::string screenshot;
    std::string input;  ///< input script to play (engine/input/InputScript.h); empty: none
};

/// Parses argv. Returns the exit code to stop with (help, bad arguments),
/// or nullopt to go on.
std::optional<int> ParseCommandLine(int argc, char** argv, PlayOptions& out);

}  // namespace dash
