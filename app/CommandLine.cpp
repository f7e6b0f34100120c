// The command line: CLI11 reads the words, the numbers are checked here so that
// each refusal states the allowed range in words.
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <iostream>

namespace dash {

namespace {

/// A whole number in [min, max], digits only.
bool ParseWhole(const std::string& text, uint64_t min, uint64_t max, uint64_t& out) {
    // The digit test refuses signs, spaces and an empty text; leading zeros pass. A number past 64
    // bits fails in from_chars. `out` is written before the range test, so it may hold a refused
    // number after false.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && out >= min && out <= max;
}

/// A finite number in [min, max]; NaN, infinities and subnormals fall outside.
bool ParseSeconds(const std::string& text, double min, double max, double& out) {
    // The whole text must be used up, so "0.5s" is refused, while "1e-2" is read as 0.01. The
    // decimal sign is a point whatever the locale. As in ParseWhole, `out` may hold an
    // out-of-range value after false.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size() &&
           std::isfinite(out) && out >= min && out <= max;
}

/// "1280x720" into width and height, each a whole number within the window limits.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first 'x': "1280x720" gives "1280" and "720". A second 'x' stays in the
    // height's text and fails the digit test there. Width and height are written only when both
    // sides pass.
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!ParseWhole(text.substr(0, x), kMinWindowSide, kMaxWindowSide, w) ||
        !ParseWhole(text.substr(x + 1), kMinWindowSide, kMaxWindowSide, h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

/// "L,T,R,B": four whole numbers of pixels, each at most kMaxSafeAreaInset.
bool ParseInsets(const std::string& text, std::array<int, 4>& out) {
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The end of this piece: the next comma, or for the fourth the end of the text.
        // "0,40,0,20" splits at 1, 4 and 6, and the last piece runs from 7 to 9. Too few numbers
        // leave a comma missing; a fifth stays in the last piece, whose comma ParseWhole refuses.
        const size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos) return false;
        uint64_t v = 0;
        if (!ParseWhole(text.substr(start, comma - start), 0, kMaxSafeAreaInset, v)) return false;
        out[i] = static_cast<int>(v);
        start = comma + 1;
    }
    return true;
}

}  // namespace

// A scene that was named wins in both modes and is returned as given, without a check of the name.
std::string FirstScene(const PlayOptions& o, bool windowed) {
    if (!o.scene.empty()) return o.scene;
    return windowed ? "Loading" : "Field";
}

std::optional<int> ParseCommandLine(int argc, char** argv, PlayOptions& o) {
    return ParseCommandLine(argc, argv, o, std::cout, std::cerr);
}

// Returns nothing when the run should go on, else the exit code to end with. That code can be 0,
// as after --help, so test whether there is a value, not whether it is non-zero. Use `o` only when
// there is none: options read before a refusal have already been stored in it.
std::optional<int> ParseCommandLine(int argc, char** argv, PlayOptions& o, std::ostream& out,
                                    std::ostream& err) {
    CLI::App app{"Dash Off: escape the chasers for 90 seconds"};
    // These options stay text during the parse and are converted below, once CLI11 has accepted
    // the words. The others are bound straight to their fields in `o`.
    std::string level, seed, frames, dt, screenshotFrame, size, safeArea;
    app.add_flag("--headless", o.headless, "Run without a window or sound device");
    app.add_option("--scene", o.scene,
                   "First scene: Loading, Main or Field; default Loading in a window, Field "
                   "headless");
    app.add_option("--product", o.product, "Product name (picks the edition)");
    app.add_option("--lang", o.lang, "System language: en or ja");
    app.add_option("--level", level, "Difficulty for this run: 0, 1 or 2")->type_name("N");
    // As the bound variable is a string, type_name and default_str supply what the help shows.
    // default_str sets nothing: the default is the value `o` came in with, kept when the option is
    // absent.
    app.add_option("--seed", seed, "Seed of the random source: 0 to 2^64-1")
        ->type_name("N")
        ->default_str(std::to_string(o.seed));
    app.add_option("--frames", frames,
                   "Number of frames to run (headless), at most " + std::to_string(kMaxFrames))
        ->type_name("N");
    app.add_option("--dt", dt, "Length of a headless frame in seconds: 0.0001 to 1")
        ->type_name("SECONDS")
        ->default_str(std::to_string(o.dt));
    app.add_flag("--autoplay", o.autoplay, "Let the autopilot steer the runner");
    app.add_option("--prefs", o.prefs, "Stored-settings file");
    app.add_option("--summary-json", o.summaryJson, "Write a JSON summary of the run here");
    app.add_option("--screenshot", o.screenshot,
                   "Save frame --screenshot-frame as a PNG, then stop (windowed)");
    app.add_option("--screenshot-frame", screenshotFrame, "The frame --screenshot keeps")
        ->type_name("N")
        ->default_str(std::to_string(o.screenshotFrame));
    app.add_flag("--gles", o.gles, "Draw with OpenGL ES 3.0 instead of OpenGL 3.3");
    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen (F11 switches)");
    // This default is written out by hand, unlike those taken from `o`, so it has to be kept equal
    // to the starting width and height.
    app.add_option("--size", size, "Window size in pixels, each side 64 to 8192")
        ->type_name("WxH")
        ->default_str("1280x720");
    app.add_option("--input", o.input, "Play this input script (one timed event per line)");
    app.add_flag("--no-chasers", o.noChasers, "An empty map: no chaser is placed");
    app.add_option("--ads", o.ads, "Settings of the simulated ads (key=value lines)")
        ->type_name("FILE");
    app.add_option("--safe-area", safeArea,
                   "Simulated cut-outs: pixels off the left, top, right and bottom edges")
        ->type_name("L,T,R,B");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help arrives here too, since CLI11 throws for it. exit() prints the help to `out` or the
        // error to `err`, and returns the matching code.
        return app.exit(e, out, err);
    }

    // Prints one line and gives the code to return, so the first bad value ends the checks. The
    // messages spell out their limits, so a change to a constant such as kMaxFrames needs its
    // message changed as well.
    auto refuse = [&err](const char* message) {
        err << message << "\n";
        return std::optional<int>(kBadArguments);
    };
    // Tells an absent option from an empty one: --level "" counts as given, and ParseWhole then
    // refuses it. The name must be one registered above, as CLI11 throws for an unknown one, and
    // this runs outside the try.
    auto given = [&app](const char* name) { return app.count(name) > 0; };
    // Shared scratch for the narrower fields: each value is range-checked here before it is cast
    // and stored.
    uint64_t whole = 0;
    if (given("--level")) {
        if (!ParseWhole(level, 0, 2, whole)) return refuse("--level must be 0, 1 or 2");
        o.level = static_cast<int>(whole);
    }
    // The full 64-bit range is allowed, so this can write straight into o.seed: the only digits
    // refused are those that overflow, from 18446744073709551616 up, and from_chars stores nothing
    // for them.
    if (given("--seed") && !ParseWhole(seed, 0, UINT64_MAX, o.seed))
        return refuse("--seed must be a whole number from 0 to 18446744073709551615");
    if (given("--frames")) {
        if (!ParseWhole(frames, 0, kMaxFrames, whole))
            return refuse("--frames must be a whole number from 0 to 1000000");
        o.frames = static_cast<int64_t>(whole);
    }
    // Written straight into `o` before the range test: after a refused "--dt 5", o.dt is 5.
    if (given("--dt") && !ParseSeconds(dt, kMinFrameSeconds, kMaxFrameSeconds, o.dt))
        return refuse("--dt must be a positive number of seconds, from 0.0001 to 1");
    if (given("--screenshot-frame")) {
        // Starts at 1, so frame 0 cannot be asked for, although --frames accepts 0.
        if (!ParseWhole(screenshotFrame, 1, kMaxFrames, whole))
            return refuse("--screenshot-frame must be a whole number from 1 to 1000000");
        o.screenshotFrame = static_cast<int64_t>(whole);
    }
    if (given("--size") && !ParseSize(size, o.width, o.height))
        return refuse("--size must be WxH, each side a whole number from 64 to 8192 pixels");
    if (given("--safe-area")) {
        // Parsed into a local because ParseInsets fills its array as it goes; a fault in the third
        // number would otherwise leave two new insets in o.safeArea.
        std::array<int, 4> insets{};
        if (!ParseInsets(safeArea, insets))
            return refuse(
                "--safe-area must be L,T,R,B, four whole numbers of pixels from 0 to 8192");
        o.safeArea = insets;
    }
    return std::nullopt;
}

}  // namespace dash
