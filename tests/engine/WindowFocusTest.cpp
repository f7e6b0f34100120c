// The window's focus as the app's place: leaving the window or minimising it
// sends the app to the background, coming back brings it to the foreground
// (what the ads' app-state notifier hears), under a virtual X server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestScene.h"
#include "engine/core/AppFocus.h"
#include "engine/platform/VirtualDisplay.h"
#include "engine/platform/Window.h"

namespace dash {
namespace {

class WindowFocusTest : public test::SceneTest {
protected:
    void SetUp() override {
        std::string why;
        if (!display.Start(why, 320, 240)) GTEST_SKIP() << "No X server: " << why;
        SceneTest::SetUp();
        WindowOptions options;
        options.width = 320;
        options.height = 240;
        ASSERT_TRUE(window.Open(options, why)) << why;
        // The server's own first events come first.
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            window.PumpEvents();
        }
        AppFocus::Set(true);
        AppFocus::Subscribe([this](bool foreground) { heard.push_back(foreground); });
    }
    void TearDown() override {
        window.Close();
        Screen::Reset();
    }
    void Step() {
        window.PumpEvents();
        engine.RunFrame(1.0 / 60);
    }
    VirtualDisplay display;
    Window window;
    std::vector<bool> heard;
};

TEST_F(WindowFocusTest, LeavingOrMinimisingTheWindowSendsTheAppToTheBackground) {
    window.PushFocus(false);
    Step();
    EXPECT_FALSE(AppFocus::inForeground());
    window.PushFocus(true);
    Step();
    EXPECT_TRUE(AppFocus::inForeground());
    window.PushMinimized(true);
    window.PushFocus(false);  // a minimised window loses the focus too: one move
    Step();
    EXPECT_FALSE(AppFocus::inForeground());
    window.PushMinimized(false);
    Step();
    EXPECT_TRUE(AppFocus::inForeground());
    EXPECT_EQ(heard, (std::vector<bool>{false, true, false, true}));
}

}  // namespace
}  // namespace dash
