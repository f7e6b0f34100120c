// The game in its window, under a virtual X server: a screenshot three
// seconds into a run, with OpenGL and with OpenGL ES, read back as pixels.
// Without a display the game says so and plays its demo headless.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "../engine/ScopedEnvironment.h"
#include "app/RunGame.h"
#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/platform/VirtualDisplay.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/chasers/SpawnHunterController.h"
#include "game/match/GameController.h"

namespace dash {
namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    /// Mean colour (0..1) of the rectangle given in fractions of the picture
    /// from its top-left corner.
    std::array<float, 3> Mean(float x0, float y0, float x1, float y1) const {
        std::array<double, 3> sum{};
        int n = 0;
        ForEach(x0, y0, x1, y1, [&](const uint8_t* p) {
            for (int c = 0; c < 3; ++c) sum[c] += p[c] / 255.0;
            ++n;
        });
        return {float(sum[0] / n), float(sum[1] / n), float(sum[2] / n)};
    }
    /// Pixels of the rectangle that are nearly white (the labels' text).
    int WhitePixels(float x0, float y0, float x1, float y1) const {
        int n = 0;
        ForEach(x0, y0, x1, y1,
                [&](const uint8_t* p) { n += p[0] > 240 && p[1] > 240 && p[2] > 240; });
        return n;
    }
    /// Different colours in the rectangle, each channel in steps of 16.
    size_t Colours(float x0, float y0, float x1, float y1) const {
        std::set<int> seen;
        ForEach(x0, y0, x1, y1, [&](const uint8_t* p) {
            seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | p[2] >> 4);
        });
        return seen.size();
    }
    template <class F>
    void ForEach(float x0, float y0, float x1, float y1, F f) const {
        for (int y = int(y0 * height); y < int(y1 * height); ++y)
            for (int x = int(x0 * width); x < int(x1 * width); ++x)
                f(&rgba[(size_t(y) * width + x) * 4]);
    }
};

class WindowRunTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = fs::temp_directory_path() / ("dash_window_" + name + "_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Runs the game to `frame` in a window and reads the screenshot.
    Picture Shoot(PlayOptions o, int frame) {
        o.scene = "Field";
        o.prefs = (dir / "settings.txt").string();
        o.screenshot = (dir / "shot.png").string();
        o.screenshotFrame = frame;
        o.gles = GetParam();
        Log::Clear();
        EXPECT_EQ(RunGame(o), 0);
        Picture p;
        int channels = 0;
        uint8_t* data = stbi_load(o.screenshot.c_str(), &p.width, &p.height, &channels, 4);
        if (!data) {
            ADD_FAILURE() << "no screenshot at " << o.screenshot;
            return p;
        }
        p.rgba.assign(data, data + size_t(p.width) * p.height * 4);
        stbi_image_free(data);
        return p;
    }

    fs::path dir;
};

// Where the play screen's labels stand on a 1280 x 720 screen, as fractions
// from the top-left corner: the score at the top left, the clock at the top.
constexpr float kScoreLabel[] = {10 / 1280.0f, 10 / 720.0f, 330 / 1280.0f, 50 / 720.0f};
constexpr float kClockLabel[] = {460 / 1280.0f, 10 / 720.0f, 820 / 1280.0f, 50 / 720.0f};

TEST_P(WindowRunTest, ThreeSecondsIntoARunTheScreenShowsSkyCityRunnerAndHud) {
    VirtualDisplay xvfb;
    if (std::string why; !xvfb.Start(why)) GTEST_SKIP() << "No X server: " << why;
    PlayOptions run;
    run.scene = "Field";  // a window starts at the title otherwise
    Picture shot = Shoot(run, 180);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_TRUE(Log::Contains(GetParam() ? "Window: 1280x720 (OpenGL ES)" : "Window: 1280x720"));
    // The sky: a band across the top between the buildings, bright and blue.
    auto sky = shot.Mean(0.45f, 0.0f, 0.55f, 0.08f);
    EXPECT_GT(sky[2], sky[0]) << "the sky is not blue";
    EXPECT_GT(sky[2], 0.5f);
    // The city: streets and buildings in many shades, lit and shadowed.
    EXPECT_GE(shot.Colours(0.0f, 0.35f, 1.0f, 0.95f), 12u);
    // The runner: its blue body in the middle of the lower half, before the camera.
    auto runner = shot.Mean(0.47f, 0.55f, 0.53f, 0.7f);
    EXPECT_GT(runner[2], runner[0] + 0.2f) << "no runner where the camera looks";
    // The labels: white text where the score and the clock stand.
    EXPECT_GT(shot.WhitePixels(kScoreLabel[0], kScoreLabel[1], kScoreLabel[2], kScoreLabel[3]),
              150);
    EXPECT_GT(shot.WhitePixels(kClockLabel[0], kClockLabel[1], kClockLabel[2], kClockLabel[3]),
              150);
    EXPECT_FALSE(Log::Contains("Font: no glyph"));
}

TEST_P(WindowRunTest, JapaneseLabelsDrawTheirGlyphs) {
    VirtualDisplay xvfb;
    if (std::string why; !xvfb.Start(why)) GTEST_SKIP() << "No X server: " << why;
    PlayOptions o;
    o.lang = "ja";
    Picture shot = Shoot(o, 180);
    ASSERT_EQ(shot.width, 1280);
    // Every character on the screen had a glyph, and the labels have ink.
    EXPECT_FALSE(Log::Contains("Font: no glyph"));
    EXPECT_GT(shot.WhitePixels(kScoreLabel[0], kScoreLabel[1], kScoreLabel[2], kScoreLabel[3]),
              150);
    EXPECT_GT(shot.WhitePixels(kClockLabel[0], kClockLabel[1], kClockLabel[2], kClockLabel[3]),
              150);
}

TEST_P(WindowRunTest, TheScreenshotIsTakenAtTheFrameAskedFor) {
    VirtualDisplay xvfb;
    if (std::string why; !xvfb.Start(why)) GTEST_SKIP() << "No X server: " << why;
    PlayOptions o;
    o.summaryJson = (dir / "summary.json").string();
    Shoot(o, 12);
    std::ifstream in(o.summaryJson);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"frames\": 12"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Contexts, WindowRunTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES" : "GL"; });

// A finger on the play screen's stick, pushed through the window's event
// queue: SDL's finger events, the interface's pointer events, the stick, the
// virtual axes, the runner's input and its motor.
TEST(WindowTouchTest, ATouchDragOnTheStickMovesTheRunner) {
    VirtualDisplay xvfb;
    if (std::string why; !xvfb.Start(why)) GTEST_SKIP() << "No X server: " << why;
    const fs::path prefs =
        fs::temp_directory_path() / ("dash_window_touch_" + std::to_string(getpid()) + ".txt");
    Engine engine;
    Application::SetProductName("Velda Dash Off");
    PlayerPrefs::Load(prefs.string());
    RegisterScenes();
    Window window;
    std::string why;
    ASSERT_TRUE(window.Open({}, why)) << why;
    SceneManager::LoadScene("Field");
    engine.ProcessLoads();
    // An empty map: nobody catches the runner while the finger is down.
    SpawnHunterController::instance.Get()->hunterPrefab = nullptr;
    // Nobody looks at the frames: only the events and the game matter here.
    engine.System<RenderSystem>().SetPaused(true);
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            window.PumpEvents();
            engine.RunFrame(1.0 / 60);
        }
    };
    for (int i = 0; i < 400 && !GameController::instance.Get()->isPlaying; ++i) step(1);
    ASSERT_TRUE(GameController::instance.Get()->isPlaying);

    GameObject* runner = FindWithTag("Player");
    GameObject* knob = Find("JoystickKnob");
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(knob, nullptr);
    auto flat = [](Vector3 v) { return Vector3(v.x, 0, v.z); };
    const Vector3 rest = flat(runner->transform().position());
    step(60);
    EXPECT_LT(glm::distance(flat(runner->transform().position()), rest), 0.5f)
        << "the runner moved with nobody steering";

    const ScreenRect r = knob->GetComponent<RectTransform>()->screenRect();
    const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    const Vector3 before = flat(runner->transform().position());
    window.PushFinger(7, TouchPhase::Began, centre);
    step(1);
    for (int i = 1; i <= 6; ++i) {  // up the screen, away from the camera
        window.PushFinger(7, TouchPhase::Moved, centre + Vector2(0, 12.0f * i));
        step(1);
    }
    step(90);
    const Vector3 after = flat(runner->transform().position());
    EXPECT_GT(glm::distance(after, before), 3) << "the drag did not move the runner";
    window.PushFinger(7, TouchPhase::Ended, centre + Vector2(0, 72));
    step(60);
    const Vector3 stopped = flat(runner->transform().position());
    step(30);
    EXPECT_LT(glm::distance(flat(runner->transform().position()), stopped), 0.5f)
        << "the runner ran on after the finger was lifted";
    window.Close();
    fs::remove(prefs);
}

TEST(WindowFallbackTest, WithoutADisplayTheDemoRunsHeadless) {
    test::ScopedEnvironment env;
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", nullptr);
    const fs::path prefs =
        fs::temp_directory_path() / ("dash_window_fallback_" + std::to_string(getpid()) + ".txt");
    PlayOptions o;
    o.frames = 5;
    o.prefs = prefs.string();
    Log::Clear();
    EXPECT_EQ(RunGame(o), 0);
    int lines = 0;
    for (const std::string& line : Log::Lines())
        lines += line.find("No display (") == 0 &&
                 line.find("): running the autopilot demo headless") != std::string::npos;
    EXPECT_EQ(lines, 1);
    fs::remove(prefs);
}

}  // namespace
}  // namespace dash
