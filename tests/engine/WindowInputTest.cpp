// The window's devices as the engine sees them, under a virtual X server:
// events go through SDL's queue (pushed like a device's own) into keys, the
// pointer, touches, the interface's pointer events and the game pad's named
// axes; two fingers at once; a resized window lays its interface out again.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestScene.h"
#include "engine/input/VirtualInput.h"
#include "engine/platform/VirtualDisplay.h"
#include "engine/platform/Window.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace dash {
namespace {

/// Records what a pointer does to it.
class PointerLog : public Component,
                   public IPointerDownHandler,
                   public IDragHandler,
                   public IPointerUpHandler {
public:
    void OnPointerDown(const PointerEventData& e) override { downs.push_back(e.pointerId); }
    void OnDrag(const PointerEventData& e) override {
        drags.push_back(e.pointerId);
        last = e.position;
    }
    void OnPointerUp(const PointerEventData& e) override { ups.push_back(e.pointerId); }
    std::vector<int> downs, drags, ups;
    Vector2 last{0, 0};
};

class WindowInputTest : public test::SceneTest {
protected:
    void SetUp() override {
        std::string why;
        if (!display.Start(why, 640, 360)) GTEST_SKIP() << "No X server: " << why;
        SceneTest::SetUp();
        WindowOptions options;
        options.width = 640;
        options.height = 360;
        ASSERT_TRUE(window.Open(options, why)) << why;
        // The server's own first events (the window mapped, the pointer
        // entering it) come first, so that the pushed ones come last.
        for (int i = 0; i < 10; ++i) {
            Wait(10);
            window.PumpEvents();
        }
    }
    static void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void TearDown() override {
        window.Close();
        Screen::Reset();
    }
    /// Reads the queued events and runs a frame.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            window.PumpEvents();
            engine.RunFrame(1.0 / 60);
        }
    }
    GameObject* Rect(const char* name, Vector2 centre, Vector2 size, Vector2 anchor = {0, 0}) {
        GameObject* o = CreateGameObject(name);
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchors(anchor, anchor);
        rt->SetAnchoredPosition(centre);
        o->AddComponent<Image>();
        return o;
    }

    VirtualDisplay display;
    Window window;
};

TEST_F(WindowInputTest, KeysArePressedHeldAndReleased) {
    window.PushKey(Key::Space, true);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
    Step();
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    window.PushKey(Key::Space, false);
    window.PushKey(Key::Right, true);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 1);
}

TEST_F(WindowInputTest, TheMouseMovesThePointerAndClicksButtons) {
    GameObject* o = Rect("Button", {100, 100}, {80, 40});
    auto* button = o->AddComponent<Button>();
    int clicks = 0;
    button->onClick.push_back([&] { ++clicks; });
    window.PushMouseMove({300, 200});
    Step();
    EXPECT_NEAR(Input::mousePosition().x, 300, 1);
    EXPECT_NEAR(Input::mousePosition().y, 200, 1);  // from the bottom
    window.PushMouseButton(0, true, {100, 100});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    window.PushMouseButton(0, false, {102, 98});
    Step();
    EXPECT_EQ(clicks, 1);
    window.PushMouseButton(1, true, {100, 100});  // the secondary button clicks nothing
    window.PushMouseButton(1, false, {100, 100});
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowInputTest, TwoFingersHoldTheStickAndPressAButtonAtOnce) {
    auto* stick = Rect("Stick", {120, 120}, {160, 160})->AddComponent<PointerLog>();
    auto* jump = Rect("Jump", {-100, 100}, {120, 120}, {1, 0})->AddComponent<Button>();
    int jumps = 0;
    jump->onClick.push_back([&] { ++jumps; });

    window.PushFinger(11, TouchPhase::Began, {120, 120});
    Step();
    window.PushFinger(11, TouchPhase::Moved, {150, 160});
    window.PushFinger(42, TouchPhase::Began, {540, 100});
    Step();
    EXPECT_EQ(Input::touchCount(), 2);
    window.PushFinger(42, TouchPhase::Ended, {540, 100});
    window.PushFinger(11, TouchPhase::Moved, {160, 170});
    Step();
    EXPECT_EQ(jumps, 1);
    ASSERT_EQ(stick->downs.size(), 1u);
    const int stickFinger = stick->downs[0];
    EXPECT_EQ(stick->drags, (std::vector<int>{stickFinger, stickFinger}));
    EXPECT_NEAR(stick->last.x, 160, 1);
    EXPECT_NEAR(stick->last.y, 170, 1);
    EXPECT_TRUE(stick->ups.empty());  // still held while the other finger came and went
    window.PushFinger(11, TouchPhase::Ended, {160, 170});
    Step();
    EXPECT_EQ(stick->ups, (std::vector<int>{stickFinger}));
}

TEST_F(WindowInputTest, AGamePadsSticksAndSouthButtonFeedTheNamedAxes) {
    window.PushPadAxis(Window::PadAxis::LeftX, 1);
    window.PushPadAxis(Window::PadAxis::LeftY, -1);  // pushed away: up the screen
    window.PushPadAxis(Window::PadAxis::RightX, 0.6f);
    window.PushPadSouthButton(true);
    Step();
    EXPECT_NEAR(VirtualInput::GetAxis("Horizontal"), 1, 1e-3f);
    EXPECT_NEAR(VirtualInput::GetAxis("Vertical"), 1, 1e-3f);
    EXPECT_GT(VirtualInput::GetAxis("Mouse X"), 0.4f);
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
    // A stick resting a little off its centre reads as centred.
    window.PushPadAxis(Window::PadAxis::LeftX, 0.1f);
    window.PushPadSouthButton(false);
    Step();
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0);
    EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
}

TEST_F(WindowInputTest, AResizedWindowLaysItsInterfaceOutAgain) {
    GameObject* corner = Rect("Corner", {-50, -50}, {40, 40}, {1, 1});
    EXPECT_EQ(Screen::width(), 640);
    window.Resize(800, 480);
    for (int i = 0; i < 50 && Screen::width() != 800; ++i) Step();
    ASSERT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 480);
    const ScreenRect r = corner->GetComponent<RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(r.x + r.width / 2, 750);
    EXPECT_FLOAT_EQ(r.y + r.height / 2, 430);
}

}  // namespace
}  // namespace dash
