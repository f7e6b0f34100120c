// The game's command line (`./dash play ...`).
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace dash {

struct PlayOptions {
    bool headless = false;
    std::string scene;    ///< empty: "Loading" in a window, "Field" headless (FirstScene)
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
    int64_t screenshotFrame = 180;  ///< the frame --screenshot keeps: 3 s of 1/60 s frames
    bool gles = false;              ///< an OpenGL ES 3.0 context (the phone's API)
    bool fullscreen = false;
    int width = 1280;  ///< window size in pixels (--size WxH)
    int height = 720;
    std::string input;       ///< input script to play (engine/input/InputScript.h); empty: none
    bool noChasers = false;  ///< an empty map: the first scene's spawner places no chaser
    std::string ads;  ///< settings of the simulated ads (ads/SimulatedAdsConfig.h); empty: none
    /// Simulated cut-outs: pixels cut off at the left, top, right and bottom.
    std::optional<std::array<int, 4>> safeArea;
};

/// The limits of the numeric options.
inline constexpr int64_t kMaxFrames = 1000000;  ///< about 4.6 hours of 1/60 s frames
inline constexpr double kMinFrameSeconds = 0.0001;
inline constexpr double kMaxFrameSeconds = 1;
/// Exit code for arguments refused here (CLI11's own refusals keep its codes).
inline constexpr int kBadArguments = 2;
/// Window sides allowed by --size.
inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 8192;
/// The largest cut-out --safe-area takes at one edge.
inline constexpr int kMaxSafeAreaInset = 8192;

/// The scene a run starts in: the one asked for, else the loading scene before
/// the title in a window and the play scene headless (scripted and test runs
/// go straight to a run).
std::string FirstScene(const PlayOptions& options, bool windowed);

/// Parses argv. Returns the exit code to stop with (help, bad arguments),
/// or nullopt to go on. A number out of range is refused with one line that
/// states the range ("--dt must be a positive number of seconds, from 0.0001 to 1").
std::optional<int> ParseCommandLine(int argc, char** argv, PlayOptions& out);
/// The same, writing help to `out` and refusals to `err`.
std::optional<int> ParseCommandLine(int argc, char** argv, PlayOptions& options, std::ostream& out,
                                    std::ostream& err);

}  // namespace dash
