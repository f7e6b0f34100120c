/*
 * Checks how axes and buttons, asked for by name, are made up from keys, the mouse, device values
 * and registered virtual objects. The tests change a source, run a frame and read the result
 * through VirtualInput. Keys, mouse and device buttons take effect in a frame's input step, while
 * a registered axis is read without one. What is registered or held belongs to no test object; a
 * new Engine starts with it cleared, which keeps the tests apart.
 */
#include <cmath>

#include "TestScene.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace dash {
namespace {

using VirtualInputTest = test::SceneTest;

TEST_F(VirtualInputTest, BoundKeysFeedTheStandardAxes) {
    struct Case {
        std::vector<Key> held;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{Key::Right}, 1, 0},
        {{Key::D}, 1, 0},
        {{Key::Left}, -1, 0},
        {{Key::A}, -1, 0},
        {{Key::Up}, 0, 1},
        {{Key::W}, 0, 1},
        {{Key::Down}, 0, -1},
        {{Key::S}, 0, -1},
        {{Key::Right, Key::D}, 1, 0},  // two keys of one direction are still 1
        {{Key::Right, Key::Left}, 0, 0},
        {{Key::W, Key::A}, -1, 1},
    };
    // The second frame of each round takes in the releases, so that no key is still held when the
    // next case begins.
    for (const Case& c : cases) {
        for (Key k : c.held) Input::PressKey(k);
        Frames(1);
        EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), c.horizontal)
            << ::testing::PrintToString(c.held.size());
        EXPECT_EQ(VirtualInput::GetAxis("Vertical"), c.vertical);
        for (Key k : c.held) Input::ReleaseKey(k);
        Frames(1);
    }
}

TEST_F(VirtualInputTest, SourcesOfOneNameAddUpAndClamp) {
    auto axis = std::make_shared<VirtualAxis>("Horizontal");
    VirtualInput::RegisterVirtualAxis(axis);
    struct Case {
        float registered, device;
        bool right;
        float expected;
    };
    // The three sources are summed and the sum is held within -1 to 1: 0.5 + 0 + 1 gives 1, and
    // -0.5 + 0 + 1 gives 0.5. A value that is not finite counts as 0 and is not clamped: 0.5 plus
    // infinity stays 0.5, where clamping would give 1.
    for (Case c : {Case{0.5f, 0, false, 0.5f}, Case{0.5f, 0, true, 1}, Case{-0.5f, 0, true, 0.5f},
                   Case{0.25f, 0.5f, false, 0.75f}, Case{-1, -1, false, -1}, Case{NAN, 0, false, 0},
                   Case{NAN, 0.5f, true, 1}, Case{INFINITY, -INFINITY, false, 0},
                   Case{-INFINITY, 0.25f, false, 0.25f}, Case{0.5f, INFINITY, false, 0.5f}}) {
        // All the sources are set anew in each case, because the axis and the device value keep
        // what they were given before.
        axis->Update(c.registered);
        VirtualInput::SetAxis("Horizontal", c.device);
        if (c.right) Input::PressKey(Key::Right);
        Frames(1);
        EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), c.expected)
            << c.registered << " + " << c.device << (c.right ? " + Right" : "");
        // No frame follows; the release takes effect in the next case's frame.
        Input::ReleaseKey(Key::Right);
    }
}

TEST_F(VirtualInputTest, ANewerAxisReplacesAnOlderOneWhichCannotRemoveIt) {
    auto older = std::make_shared<VirtualAxis>("Vertical");
    auto newer = std::make_shared<VirtualAxis>("Vertical");
    older->Update(0.25f);
    newer->Update(0.75f);
    VirtualInput::RegisterVirtualAxis(older);
    EXPECT_TRUE(VirtualInput::AxisExists("Vertical"));
    // The later registration wins and the log tells of it. No frame runs in this test, yet 0.75 is
    // read at once.
    VirtualInput::RegisterVirtualAxis(newer);
    EXPECT_TRUE(Log::Contains("the axis \"Vertical\" was already registered"));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.75f);

    // Removal by object works only if that object is the one registered. Without this rule, an
    // older owner that is switched off late would take away its successor's axis.
    VirtualInput::UnRegisterVirtualAxis(older);  // the older owner going away
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.75f);
    VirtualInput::UnRegisterVirtualAxis("Vertical");  // by name: whatever is there
    EXPECT_FALSE(VirtualInput::AxisExists("Vertical"));
    EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0);
    // An unknown name reads as 0 and is no error, the same as after removal.
    EXPECT_EQ(VirtualInput::GetAxis("No Such Axis"), 0);
}

TEST_F(VirtualInputTest, DeviceButtonIsDownOneFrameHeldThenUp) {
    VirtualInput::SetButtonDown("Jump");
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));  // only from the next input step
    Frames(1);
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));
    // With no new input the button stays held, but "down" lasts just the one frame.
    Frames(1);
    EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));
    VirtualInput::SetButtonUp("Jump");
    Frames(1);
    EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
    Frames(1);
    EXPECT_FALSE(VirtualInput::GetButtonUp("Jump"));

    // Pressed and released before one frame: still one press.
    VirtualInput::SetButtonDown("Jump");
    // Both changes fall into one input step. The frame reports down and up together and not held,
    // so a very short tap is not lost.
    VirtualInput::SetButtonUp("Jump");
    Frames(1);
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
    EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
}

TEST_F(VirtualInputTest, BoundKeysAndMouseFeedTheStandardButtons) {
    struct Case {
        const char* button;
        Key key;
        int mouseButton;  // -1: none
    };
    for (Case c : {Case{"Jump", Key::Space, -1}, Case{"Fire2", Key::LeftAlt, -1},
                   Case{"Fire2", Key::Unknown, 1}}) {
        // A case uses either a key or a mouse button; Unknown and -1 mark the one left out.
        if (c.key != Key::Unknown) Input::PressKey(c.key);
        if (c.mouseButton >= 0) Input::SetMouseButton(c.mouseButton, true);
        Frames(1);
        EXPECT_TRUE(VirtualInput::GetButtonDown(c.button)) << c.button;
        EXPECT_TRUE(VirtualInput::GetButton(c.button)) << c.button;
        if (c.key != Key::Unknown) Input::ReleaseKey(c.key);
        if (c.mouseButton >= 0) Input::SetMouseButton(c.mouseButton, false);
        Frames(1);
        EXPECT_TRUE(VirtualInput::GetButtonUp(c.button)) << c.button;
        EXPECT_FALSE(VirtualInput::GetButton(c.button)) << c.button;
    }
    // The cases above tie mouse button 1 to Fire2; button 0 must leave it alone.
    Input::SetMouseButton(0, true);  // the primary button is not Fire2
    Frames(1);
    EXPECT_FALSE(VirtualInput::GetButton("Fire2"));
}

TEST_F(VirtualInputTest, PointerAxesFollowThisFramesMovementUnclamped) {
    Input::SetMousePosition({100, 100});
    // Takes (100, 100) in as the starting point, so that the next frame's movement is measured
    // from it.
    Frames(1);
    Input::SetMousePosition({130, 90});
    Frames(1);
    // The pointer moved by (30, -10), and an axis is a tenth of that. 3 is beyond the limit of 1
    // that holds for the other axes.
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Mouse Y"), -1.0f);
    Frames(1);  // no movement
    EXPECT_EQ(VirtualInput::GetAxis("Mouse X"), 0);
    EXPECT_EQ(VirtualInput::GetAxis("Mouse Y"), 0);
}

/// An on-screen button: presses a registered virtual button from UI events.
class PressPad : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::shared_ptr<VirtualButton> button = std::make_shared<VirtualButton>("Jump");
    // Registered only while enabled. The pad keeps the same button object throughout, so switching
    // it off and on registers the same one again.
    void OnEnable() override { VirtualInput::RegisterVirtualButton(button); }
    void OnDisable() override { VirtualInput::UnRegisterVirtualButton(button); }
    void OnPointerDown(const PointerEventData&) override { button->Pressed(); }
    void OnPointerUp(const PointerEventData&) override { button->Released(); }
};

TEST_F(VirtualInputTest, APressFromAUiEventCountsInTheFrameItIsDelivered) {
    Screen::SetSize(1280, 720);
    GameObject* pad = CreateGameObject("Pad");
    auto* rect = pad->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->sizeDelta = {100, 100};
    // Covers 0 to 100 both ways, with the press below in its middle.
    rect->SetAnchoredPosition({50, 50});
    // The image is what the pointer hits; the pad itself only handles the event.
    pad->AddComponent<Image>();
    pad->AddComponent<PressPad>();

    UiInput::PointerDown({50, 50});
    Frames(1);
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
    UiInput::PointerUp({50, 50});
    Frames(1);
    EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
    EXPECT_TRUE(VirtualInput::ButtonExists("Jump"));
    // Runs OnDisable at once, so the button is gone without a further frame.
    pad->SetActive(false);
    EXPECT_FALSE(VirtualInput::ButtonExists("Jump"));
}

// Uses no fixture, because it needs to end one engine before it makes the next, and the fixture
// would hold one of its own throughout.
TEST(VirtualInputEngineTest, ANewEngineStartsWithNothingRegisteredOrHeld) {
    {
        Engine engine;
        VirtualInput::RegisterVirtualAxis(std::make_shared<VirtualAxis>("Horizontal"));
        VirtualInput::SetAxis("Vertical", 1);
        VirtualInput::SetButtonDown("Jump");
        // The press is only pending until a frame has run, and the test wants the button truly
        // held when the first engine ends.
        engine.RunFrame(1.0 / 60);
        EXPECT_TRUE(VirtualInput::GetButton("Jump"));
    }
    Engine next;
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0);
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
}

}  // namespace
}  // namespace dash
