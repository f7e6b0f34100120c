/*
 * Takes input scripts from their text to their effect in the game: parsing into a list of timed
 * events, loading from disk, and playback in a running engine. The parse tests compare complete
 * event records and the beginning of each error message. The playback tests hand a parsed script
 * to InputScriptPlayer, run a counted number of frames, and read the result through VirtualInput,
 * Input, the click handler or the log. Script times count from the Play call, so a test has to
 * call Play before the frames it means to measure.
 */
#include "engine/input/InputScript.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestScene.h"
#include "engine/core/Time.h"
#include "engine/input/VirtualInput.h"

namespace dash {
namespace {

using Kind = InputScriptEvent::Kind;

TEST(InputScriptParseTest, ReadsEventsCommentsNamesWithSpacesAndCrlf) {
    const char* text =
        "# run north, then jump\n"
        "0 Vertical=1\r\n"
        "\n"
        "   \t \n"
        "4.0 Jump=down  Mouse X=-0.5 # a comment after events\n"
        "4.0 Jump=up\n"
        "5 Horizontal=-1 C=down Fire2=up LeftShift=up\n"
        "6 click=ButtonStart click=Toggle_Hard-2.b";
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, script, error)) << error;
    // Fields that mean nothing for a kind are compared too: value is 0 for buttons, keys and
    // clicks, and down is false for axes and clicks.
    struct Expected {
        double time;
        Kind kind;
        const char* name;
        float value;
        bool down;
        int line;
    };
    // The name alone decides between button and key, as both are written with down or up: Jump and
    // Fire2 come out as buttons, C and LeftShift as keys.
    const Expected expected[] = {
        {0, Kind::Axis, "Vertical", 1, false, 2},
        {4, Kind::Button, "Jump", 0, true, 5},
        {4, Kind::Axis, "Mouse X", -0.5f, false, 5},
        {4, Kind::Button, "Jump", 0, false, 6},
        {5, Kind::Axis, "Horizontal", -1, false, 7},
        {5, Kind::Key, "C", 0, true, 7},
        {5, Kind::Button, "Fire2", 0, false, 7},
        {5, Kind::Key, "LeftShift", 0, false, 7},
        {6, Kind::Click, "ButtonStart", 0, false, 8},
        {6, Kind::Click, "Toggle_Hard-2.b", 0, false, 8},
    };
    // This must stop the test on a mismatch, because the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(script.events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const InputScriptEvent& e = script.events[i];
        const Expected& x = expected[i];
        EXPECT_EQ(e.time, x.time) << i;
        EXPECT_EQ(e.kind, x.kind) << i;
        EXPECT_EQ(e.name, x.name) << i;
        EXPECT_EQ(e.value, x.value) << i;
        EXPECT_EQ(e.down, x.down) << i;
        EXPECT_EQ(e.line, x.line) << i;
    }
    // Event 5 is "C=down"; the parser has already turned the name into the key code.
    EXPECT_EQ(script.events[5].key, Key::C);
}

TEST(InputScriptParseTest, AcceptsTheEdgesOfEveryRange) {
    InputScript script;
    std::string error;
    // An empty script is valid and simply has no events.
    EXPECT_TRUE(ParseInputScript("", script, error));
    EXPECT_TRUE(script.events.empty());
    // Equal times on neighbouring lines are accepted, also when written differently: 1e1 and 10
    // are the same moment. Four lines give five events because the last one holds two.
    EXPECT_TRUE(
        ParseInputScript("0 Vertical=-1\n0 Vertical=1\n1e1 Vertical=-0\n"
                         "10 Horizontal=0.000001 Horizontal=1e-3",
                         script, error))
        << error;
    EXPECT_EQ(script.events.size(), 5u);
}

TEST(InputScriptParseTest, RefusesMalformedScriptsNamingTheLineAndTheFault) {
    struct Case {
        std::string text;
        const char* error;
    };
    // Error texts quote the input with unprintable bytes as \x escapes, and cut a very long name
    // short with dots. The script with a NUL in its name passes the length 12 explicitly, since a
    // string built from the bare literal would end at the NUL.
    const Case cases[] = {
        {"1 Vertical=1\n0.5 Jump=down",
         "line 2: the time \"0.5\" comes before the previous line's 1"},
        {"0 Jumpp=down", "line 1: unknown name \"Jumpp\""},
        {"0 vertical=1", "line 1: unknown name \"vertical\""},
        {"0 Mouse=1", "line 1: unknown name \"Mouse\""},
        {"0 Vertical=1.5", "line 1: the value \"1.5\" of \"Vertical\" is outside -1..1"},
        {"0 Horizontal=-1.01", "line 1: the value \"-1.01\" of \"Horizontal\" is outside -1..1"},
        {"0 Vertical=nan", "line 1: the value of \"Vertical\": \"nan\" is NaN"},
        {"NaN Jump=down", "line 1: the time \"NaN\" is NaN"},
        {"0 Vertical=inf", "line 1: the value of \"Vertical\": \"inf\" is infinite"},
        {"1e999 Jump=down", "line 1: the time \"1e999\" is out of range"},
        {"-1 Jump=down", "line 1: the time \"-1\" is negative"},
        {"abc Jump=down", "line 1: the time \"abc\" is not a number"},
        {"+1 Jump=down", "line 1: the time \"+1\" is not a number"},
        {"0 Vertical=1x", "line 1: the value of \"Vertical\": \"1x\" is not a number"},
        {"0 Vertical=0x1", "line 1: the value of \"Vertical\": \"0x1\" is not a number"},
        {"0 Vertical=down", "line 1: the value of \"Vertical\": \"down\" is not a number"},
        {"0 Jump=1", "line 1: \"Jump\" takes down or up, not \"1\""},
        {"0 click=", "line 1: \"click\" has no value after '='"},
        {"0 click=Button/Start", "line 1: click=\"Button/Start\": an object name has"},
        {"0 click=Caf\xc3\xa9", "line 1: click=\"Caf\\xc3\\xa9\": an object name has"},
        {"0 Click=ButtonStart", "line 1: unknown name \"Click\""},
        {"0 Space=Down", "line 1: \"Space\" takes down or up, not \"Down\""},
        {"0 Jump", "line 1: \"Jump\" has no '=VALUE'"},
        {"0 Jump=down Vertical", "line 1: \"Vertical\" has no '=VALUE'"},
        {"0", "line 1: the time \"0\" has no NAME=VALUE after it"},
        {"2 # only a comment", "line 1: the time \"2\" has no NAME=VALUE after it"},
        {"0 =down", "line 1: \"=down\" has no name before '='"},
        {"0 Jump=", "line 1: \"Jump\" has no value after '='"},
        {"0 Jump = down", "line 1: a space stands between \"Jump\" and '='"},
        {"0 Jump= down", "line 1: \"Jump\" has no value after '='"},
        {"0 Space=down\n\n# comment\n2 C=maybe", "line 4: \"C\" takes down or up, not \"maybe\""},
        {std::string("\x01\xff Jump=down"), "line 1: the time \"\\x01\\xff\" is not a number"},
        {std::string("0 Ju\0mp=down", 12), "line 1: unknown name \"Ju\\x00mp\""},
        {"0 " + std::string(100, 'x') + "=up",
         "line 1: unknown name \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\""},
    };
    for (const Case& c : cases) {
        InputScript script;
        script.events.resize(3);  // a refusal leaves nothing behind
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, script, error)) << c.text;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test, and a message may go on after the expected part.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "script: " << c.text << "\nerror: " << error;
        EXPECT_TRUE(script.events.empty()) << c.text;
    }
}

class InputScriptFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's directory.
        dir = std::filesystem::temp_directory_path() /
              ("dash-input-script-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(InputScriptFileTest, LoadsAFileAndRefusesMissingOrOversizedOnes) {
    InputScript script;
    std::string error;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir / "good.txt") << "0 Vertical=1\n1 Vertical=0\n";
    EXPECT_TRUE(LoadInputScript((dir / "good.txt").string(), script, error)) << error;
    EXPECT_EQ(script.events.size(), 2u);

    // The script still holds the two events of the good file here, so the check for an empty list
    // shows that a failed load clears old content.
    EXPECT_FALSE(LoadInputScript((dir / "missing.txt").string(), script, error));
    EXPECT_EQ(error, "the file cannot be opened");
    EXPECT_TRUE(script.events.empty());

    {
        // The inner scope closes the stream, so the file has its full size on disk before the
        // load.
        std::ofstream big(dir / "big.txt");
        std::string line = "0 Vertical=1\n";
        // The loop stops once the bytes written exceed the limit, so the file is 1 to 13 bytes too
        // large, a line being 13 bytes. Each line is valid by itself, which leaves the size as the
        // only reason to refuse.
        for (size_t n = 0; n <= kMaxInputScriptBytes; n += line.size()) big << line;
    }
    EXPECT_FALSE(LoadInputScript((dir / "big.txt").string(), script, error));
    EXPECT_EQ(error.rfind("the file is larger than", 0), 0u) << error;
}

class InputScriptPlayTest : public test::SceneTest {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it; the test then runs on
    // with no script playing.
    void Play(const char* text) {
        InputScript script;
        std::string error;
        ASSERT_TRUE(ParseInputScript(text, script, error)) << error;
        engine.System<InputScriptPlayer>().Play(std::move(script));
    }
};

TEST_F(InputScriptPlayTest, EventsTakeEffectInTheFirstFrameAtOrAfterTheirTime) {
    // Frames are 1/60 s: 0.5 s is frame 30, 0.51 s falls in frame 31.
    Play(
        "0 Vertical=1\n"
        "0.5 Jump=down\n"
        "0.51 Jump=up C=down\n"
        "1 Vertical=-0.25 C=up\n");
    struct Probe {
        int frame;
        float vertical;
        bool jumpDown, jumpHeld, cHeld;
    };
    // An axis keeps its value until the next event for it: Vertical stays 1 up to frame 59, and
    // -0.25 still holds in frame 61, after the last event. Jump goes down in frame 30 and is
    // released in 31, so it is held for one frame only.
    const Probe probes[] = {
        {1, 1, false, false, false},       {29, 1, false, false, false},
        {30, 1, true, true, false},        {31, 1, false, false, true},
        {59, 1, false, false, true},       {60, -0.25f, false, false, false},
        {61, -0.25f, false, false, false},
    };
    int frame = 0;
    for (const Probe& p : probes) {
        // Probes name absolute frames while Frames takes a count, so the difference is run: 1, 28,
        // 1, 1, 28, 1, 1. The probes must therefore stay in ascending order.
        Frames(p.frame - frame);
        frame = p.frame;
        EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), p.vertical) << "frame " << frame;
        EXPECT_EQ(VirtualInput::GetButtonDown("Jump"), p.jumpDown) << "frame " << frame;
        EXPECT_EQ(VirtualInput::GetButton("Jump"), p.jumpHeld) << "frame " << frame;
        EXPECT_EQ(Input::GetKey(Key::C), p.cHeld) << "frame " << frame;
    }
    EXPECT_TRUE(engine.System<InputScriptPlayer>().finished());
}

TEST_F(InputScriptPlayTest, ClicksGoToTheHandlerInTheirFrameAndMissesAreLogged) {
    std::vector<std::pair<int64_t, std::string>> clicks;
    engine.System<InputScriptPlayer>().SetClickHandler([&](std::string_view name) {
        clicks.emplace_back(Time::frameCount(), std::string(name));
        // Returning false tells the player that nothing by that name was clicked. It logs the miss
        // with the script's line number and still delivers the next click of the same frame.
        return name != "Nothing";
    });
    Play(
        "0.5 click=ButtonStart\n"
        "1 click=Nothing click=ToggleHard\n");
    // 0.5 s is frame 30, so 29 frames must deliver nothing; the 31 frames after that reach frame
    // 60, which is 1 s.
    Frames(29);
    EXPECT_TRUE(clicks.empty());
    Frames(31);
    using Click = std::pair<int64_t, std::string>;
    EXPECT_EQ(clicks,
              (std::vector<Click>{{30, "ButtonStart"}, {60, "Nothing"}, {60, "ToggleHard"}}));
    EXPECT_TRUE(Log::Contains("Input script line 2: no active button or toggle named \"Nothing\""));
}

TEST_F(InputScriptPlayTest, ClickWithNoInterfaceIsLoggedAndSkipped) {
    // No click handler has been set in this engine, so the click has nowhere to go.
    Play("0 click=ButtonStart Jump=down");
    Frames(1);
    EXPECT_TRUE(Log::Contains("click=ButtonStart needs the user interface"));
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump")) << "the rest of the line still plays";
}

TEST_F(InputScriptPlayTest, DownAndUpAtOneTimeAreOnePressAndTimesCountFromThePlay) {
    Frames(100);  // the script starts later than the engine
    Play("0.1 Jump=down Jump=up");
    // Five frames are about 0.083 s after the play, still short of 0.1. Counting from the engine's
    // start would have fired the event long before.
    Frames(5);
    EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));
    Frames(1);  // 6 frames = 0.1 s after the play
    // The press edge is reported although the release came at the same time, while the held state
    // already follows the release.
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
    Frames(1);
    EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));
}

}  // namespace
}  // namespace dash
