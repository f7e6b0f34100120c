// The command line: what is taken, and what is refused with a one-line reason.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "app/CommandLine.h"

namespace dash {
namespace {

// What one parse left behind. An empty exitCode means the game should go on to play; a value means
// it should stop with that code, 0 after help and kBadArguments after a refusal.
struct Parsed {
    std::optional<int> exitCode;
    std::string out, err;
    PlayOptions options;
};

// Takes the arguments without the program name and adds it in front. The insertion must come
// before the pointers are gathered, since it moves the strings and would leave earlier pointers
// dangling. The vector is this function's own copy, so the pointers hold for the whole call.
Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "dashoff");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Parsed p;
    std::ostringstream out, err;
    p.exitCode = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), p.options, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(CommandLineTest, ParsesOptionsAndRejectsBadOnes) {
    // The count passed below must match this array: 12 entries here and 3 in the bad one. The
    // const_cast only fits the parser's signature; these are literals, so nothing may write
    // through the pointers.
    const char* good[] = {"dashoff", "--headless", "--lang",   "ja", "--level", "2",
                          "--seed",  "9",          "--frames", "30", "--input", "run.txt"};
    PlayOptions o;
    EXPECT_FALSE(ParseCommandLine(12, const_cast<char**>(good), o).has_value());
    // The script's path is only stored at this stage; RunGame reads the file and refuses a bad
    // one.
    EXPECT_EQ(o.input, "run.txt");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.lang, "ja");
    EXPECT_EQ(o.level, 2);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.frames, 30);
    const char* bad[] = {"dashoff", "--level", "5"};
    PlayOptions b;
    auto code = ParseCommandLine(3, const_cast<char**>(bad), b);
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, 0);
}

TEST(CommandLineTest, NumbersOutOfRangeAreRefusedWithTheRangeInWords) {
    const std::string dt = "--dt must be a positive number of seconds, from 0.0001 to 1\n";
    const std::string seed = "--seed must be a whole number from 0 to 18446744073709551615\n";
    const std::string frames = "--frames must be a whole number from 0 to 1000000\n";
    const std::string level = "--level must be 0, 1 or 2\n";
    // Each case is exactly one option and one value, as the loop reads args[0] and args[1]. NaN
    // needs its own cases because every ordered comparison with it is false, so a check for "too
    // small or too large" alone would let it through. The values 1e400 and 2^64 do not fit their
    // types and must be refused, not clamped or wrapped.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--dt", "nan"}, dt},
        {{"--dt", "-nan"}, dt},
        {{"--dt", "inf"}, dt},
        {{"--dt", "1e-300"}, dt},    // the clock would never move
        {{"--dt", "4.9e-324"}, dt},  // subnormal
        {{"--dt", "0"}, dt},
        {{"--dt", "-0.5"}, dt},
        {{"--dt", "0.00009"}, dt},
        {{"--dt", "1.0001"}, dt},
        {{"--dt", "1e400"}, dt},
        {{"--dt", "0.5s"}, dt},
        {{"--dt", ""}, dt},
        {{"--seed", "-5"}, seed},
        {{"--seed", "18446744073709551616"}, seed},  // 2^64
        {{"--seed", "1e3"}, seed},
        {{"--seed", "+5"}, seed},
        {{"--frames", "99999999999999999999"}, frames},
        {{"--frames", "1000001"}, frames},
        {{"--frames", "-1"}, frames},
        {{"--frames", "ten"}, frames},
        {{"--level", "3"}, level},
        {{"--level", "-1"}, level},
        {{"--level", "2147483648"}, level},
    };
    // The assertion guards the dereference after it, so a case that is wrongly accepted ends the
    // test there, with its arguments in the message.
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        const std::string what = c.args[0] + " \"" + c.args[1] + "\"";
        ASSERT_TRUE(p.exitCode.has_value()) << what;
        EXPECT_EQ(*p.exitCode, kBadArguments) << what;
        EXPECT_EQ(p.err, c.message) << what;
    }
}

// Both ends of each range are inclusive: the values here are the last ones accepted, while 1000001
// frames or a step of 1.0001 is refused in the test above.
TEST(CommandLineTest, NumbersAtTheEdgesOfTheirRangesAreTaken) {
    Parsed p = Parse({"--dt", "0.0001", "--seed", "18446744073709551615", "--frames", "1000000",
                      "--level", "0"});
    ASSERT_FALSE(p.exitCode.has_value()) << p.err;
    EXPECT_DOUBLE_EQ(p.options.dt, 0.0001);
    EXPECT_EQ(p.options.seed, UINT64_MAX);
    EXPECT_EQ(p.options.frames, kMaxFrames);
    EXPECT_EQ(p.options.level, 0);
    p = Parse({"--dt", "1", "--seed", "0", "--frames", "0", "--level", "2"});
    ASSERT_FALSE(p.exitCode.has_value()) << p.err;
    EXPECT_DOUBLE_EQ(p.options.dt, 1);
    EXPECT_EQ(p.options.seed, 0u);
    EXPECT_EQ(p.options.frames, 0);
    EXPECT_EQ(p.options.level, 2);
    // Left out, each keeps its default.
    p = Parse({});
    ASSERT_FALSE(p.exitCode.has_value());
    EXPECT_DOUBLE_EQ(p.options.dt, 1.0 / 60.0);
    EXPECT_EQ(p.options.seed, PlayOptions{}.seed);
    // Zero is a valid frame count and a valid level, so -1 stands for "not given" in both.
    EXPECT_EQ(p.options.frames, -1);
    EXPECT_EQ(p.options.level, -1);
}

TEST(CommandLineTest, WindowSizesAndTheScreenshotFrameAreTakenWithinTheirLimits) {
    const std::string size =
        "--size must be WxH, each side a whole number from 64 to 8192 pixels\n";
    const std::string shot = "--screenshot-frame must be a whole number from 1 to 1000000\n";
    // An empty message marks a case that must be accepted, and only then are width and height
    // compared. The sizes 64x8192, 63x720 and 1280x8193 pin both limits from each side; the
    // separator must be a single lower-case x.
    struct Case {
        std::vector<std::string> args;
        std::string message;  ///< empty: taken
        int width = 0, height = 0;
    } cases[] = {
        {{"--size", "1280x720"}, "", 1280, 720},
        {{"--size", "64x8192"}, "", 64, 8192},
        {{"--size", "63x720"}, size},
        {{"--size", "1280x8193"}, size},
        {{"--size", "1280"}, size},
        {{"--size", "x720"}, size},
        {{"--size", "1280x"}, size},
        {{"--size", "1280x720x2"}, size},
        {{"--size", "-640x480"}, size},
        {{"--size", "1280X720"}, size},
        {{"--size", "99999999999999999999x720"}, size},
        {{"--screenshot-frame", "0"}, shot},
        {{"--screenshot-frame", "1000001"}, shot},
        {{"--screenshot-frame", "3s"}, shot},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        const std::string what = c.args[0] + " \"" + c.args[1] + "\"";
        // An accepted case has no exit code to read, so it is checked here and skips the refusal
        // checks below.
        if (c.message.empty()) {
            ASSERT_FALSE(p.exitCode.has_value()) << what << ": " << p.err;
            EXPECT_EQ(p.options.width, c.width) << what;
            EXPECT_EQ(p.options.height, c.height) << what;
            continue;
        }
        ASSERT_TRUE(p.exitCode.has_value()) << what;
        EXPECT_EQ(*p.exitCode, kBadArguments) << what;
        EXPECT_EQ(p.err, c.message) << what;
    }
    // --gles takes no value, and 1 is the lowest screenshot frame allowed.
    Parsed p = Parse({"--screenshot", "shot.png", "--screenshot-frame", "1", "--gles"});
    ASSERT_FALSE(p.exitCode.has_value()) << p.err;
    EXPECT_EQ(p.options.screenshotFrame, 1);
    EXPECT_TRUE(p.options.gles);
    EXPECT_EQ(Parse({}).options.screenshotFrame, 180);  // three seconds of 1/60 s frames
}

TEST(CommandLineTest, HelpStatesTheRangesWithoutLongNumbers) {
    // Help is printed to the normal output and ends with code 0, unlike a refusal, which writes to
    // the error stream.
    Parsed p = Parse({"--help"});
    ASSERT_TRUE(p.exitCode.has_value());
    EXPECT_EQ(*p.exitCode, 0);
    EXPECT_NE(p.out.find("0.0001 to 1"), std::string::npos) << p.out;
    std::istringstream lines(p.out);
    // A limit written out with all its digits would stretch a line, so the length is capped at
    // under 120 bytes.
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 120u) << line;
}

}  // namespace
}  // namespace dash
