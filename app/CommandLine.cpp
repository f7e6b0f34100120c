#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

namespace dash {

std::optional<int> ParseCommandLine(int argc, char** argv, PlayOptions& o) {
    CLI::App app{"Dash Off: escape the chasers for 90 seconds"};
    app.add_flag("--headless", o.headless, "Run without a window or sound device");
    app.add_option("--scene", o.scene, "First scene to load")->capture_default_str();
    app.add_option("--product", o.product, "Product name (picks the edition)");
    app.add_option("--lang", o.lang, "System language: en or ja");
    app.add_option("--level", o.level, "Difficulty for this run: 0, 1 or 2")
        ->check(CLI::Range(0, 2));
    app.add_option("--seed", o.seed, "Seed of the random source")->capture_default_str();
    app.add_option("--frames", o.frames, "Number of frames to run (headless)");
    app.add_option("--dt", o.dt, "Length of a headless frame in seconds")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_flag("--autoplay", o.autoplay, "Let the autopilot steer the runner");
    app.add_option("--prefs", o.prefs, "Stored-settings file");
    app.add_option("--summary-json", o.summaryJson, "Write a JSON summary of the run here");
    app.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG (windowed)");
    app.add_option("--input", o.input, "Play this input script (one timed event per line)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return std::nullopt;
}

}  // namespace dash
