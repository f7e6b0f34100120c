// Keys, the pointer, touches and the key names.
#include "TestScene.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace dash {
namespace {

TEST(InputTest, PressIsDownForOneFrameHeldUntilReleasedAndForgottenByTheNextEngine) {
    {
        Engine engine;
        // The key is reported before the frame and shows up in it: the down edge lasts that one
        // frame, the held state goes on until a release.
        Input::PressKey(Key::R);
        engine.RunFrame(1.0 / 60);
        EXPECT_TRUE(Input::GetKeyDown(Key::R));
        EXPECT_TRUE(Input::GetKey(Key::R));
        engine.RunFrame(1.0 / 60);
        EXPECT_FALSE(Input::GetKeyDown(Key::R));
        EXPECT_TRUE(Input::GetKey(Key::R));
    }
    // The first engine is gone with R still held and never released, so any key state that
    // outlived an engine would show here.
    Engine next;
    // Asking for the system creates this engine's input before its first frame.
    next.System<InputSystem>();
    next.RunFrame(1.0 / 60);
    EXPECT_FALSE(Input::GetKey(Key::R));
}

using InputFrameTest = test::SceneTest;

TEST_F(InputFrameTest, TouchGoesThroughItsPhasesFrameByFrame) {
    struct Step {
        const char* event;  // "down", "move", "up" or "" (nothing reported)
        Vector2 at;
        int count;
        TouchPhase phase;
        Vector2 delta;
    };
    // Each delta is measured from the last reported position: (10, 10) to (15, 30) gives (5, 20),
    // and lifting at (16, 30) gives (1, 0). The finger still counts as a touch in its Ended frame
    // and is gone in the next. The last row's phase and delta are not compared.
    const Step steps[] = {
        {"down", {10, 10}, 1, TouchPhase::Began, {0, 0}},
        {"", {}, 1, TouchPhase::Stationary, {0, 0}},
        {"move", {15, 30}, 1, TouchPhase::Moved, {5, 20}},
        {"", {}, 1, TouchPhase::Stationary, {0, 0}},
        {"up", {16, 30}, 1, TouchPhase::Ended, {1, 0}},
        {"", {}, 0, TouchPhase::Began, {0, 0}},
    };
    int frame = 0;
    for (const Step& s : steps) {
        std::string_view e = s.event;
        if (e == "down") Input::TouchDown(7, s.at);
        if (e == "move") Input::TouchMove(7, s.at);
        if (e == "up") Input::TouchUp(7, s.at);
        // Events are reported between frames and become visible through the frame that follows.
        Frames(1);
        ++frame;
        // Stops the test on a wrong count, so that GetTouch(0) below is read only when a touch is
        // there.
        ASSERT_EQ(Input::touchCount(), s.count) << "frame " << frame;
        if (s.count == 0) continue;
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 7);
        EXPECT_EQ(t.phase, s.phase) << "frame " << frame;
        EXPECT_EQ(t.deltaPosition, s.delta) << "frame " << frame;
    }
}

TEST_F(InputFrameTest, TapWithinOneFrameBeginsThenEnds) {
    Input::TouchDown(1, {5, 5});
    Input::TouchMove(1, {6, 5});
    Input::TouchUp(1, {6, 5});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    // A touch has one phase per frame, so the end of a quick tap is put off to the next frame and
    // a game that looks for Began cannot miss it. The position is already the last one reported.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(6, 5));
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputFrameTest, TouchesKeepTheirOrderAndFingersBeyondTheLimitAreIgnored) {
    // Two fingers more than the limit go down. The first ones keep their places, so the last touch
    // has id 100 + kMaxTouches - 1.
    for (int id = 0; id < Input::kMaxTouches + 2; ++id) Input::TouchDown(100 + id, {float(id), 0});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), Input::kMaxTouches);
    EXPECT_EQ(Input::GetTouch(Input::kMaxTouches - 1).fingerId, 100 + Input::kMaxTouches - 1);
    Input::TouchUp(100, {0, 0});
    Input::TouchMove(999, {1, 1});  // an unknown finger: ignored
    // The first frame shows finger 100 as Ended and the second drops it, after which finger 101
    // moves up to index 0.
    Frames(2);
    ASSERT_EQ(Input::touchCount(), Input::kMaxTouches - 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 101);
    EXPECT_EQ(Input::GetTouch(-1).fingerId, 0);  // out of range: a default touch
    EXPECT_EQ(Input::GetTouch(Input::kMaxTouches).fingerId, 0);
}

TEST_F(InputFrameTest, MouseButtonsHaveDownHeldAndUpEdgesAndThePointerItsDelta) {
    Input::SetMouseButton(0, true);
    Input::SetMousePosition({200, 100});
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(200, 100));
    // With no earlier position, the first delta counts from (0, 0).
    EXPECT_EQ(Input::mouseDelta(), Vector2(200, 100));
    Input::SetMousePosition({190, 110});
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mouseDelta(), Vector2(-10, 10));
    Input::SetMouseButton(0, false);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A frame without a reported move has a delta of zero; the last one does not linger.
    EXPECT_EQ(Input::mouseDelta(), Vector2(0, 0));
    Input::SetMouseButton(7, true);  // no such button: ignored
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputFrameTest, KeyPressedAndReleasedBeforeOneFrameIsDownAndUpButNotHeld) {
    Input::PressKey(Key::C);
    Input::ReleaseKey(Key::C);
    Frames(1);
    // The edges are kept apart from the held state, so a key tapped between two frames is not
    // lost.
    EXPECT_TRUE(Input::GetKeyDown(Key::C));
    EXPECT_TRUE(Input::GetKeyUp(Key::C));
    EXPECT_FALSE(Input::GetKey(Key::C));
}

TEST_F(InputFrameTest, KeysOutsideTheListReadAsUpAndCannotBeReported) {
    // Every key held, pressed and released this frame: a read past the list's
    // end would find one of those flags.
    const int count = static_cast<int>(Key::Count);
    // Valid keys run from 1 to Count - 1; 0 is no key and is tested with the invalid values below.
    for (int i = 1; i < count; ++i) Input::PressKey(static_cast<Key>(i));
    Frames(1);
    // Releasing first and pressing again leaves each key held with both edges set in the same
    // frame, so all three kinds of flag are on at once.
    for (int i = 1; i < count; ++i) Input::ReleaseKey(static_cast<Key>(i));
    for (int i = 1; i < count; ++i) Input::PressKey(static_cast<Key>(i));
    Input::SetKey(static_cast<Key>(count + 2), true);  // ignored
    Frames(1);
    // Without this the checks below could pass merely because no flag was set.
    ASSERT_TRUE(Input::GetKeyDown(Key::Space) && Input::GetKeyUp(Key::Space));
    for (int value : {-1, 0, count, count + 2, 2 * count + 2, 1000}) {
        const Key k = static_cast<Key>(value);
        EXPECT_FALSE(Input::GetKey(k)) << value;
        EXPECT_FALSE(Input::GetKeyDown(k)) << value;
        EXPECT_FALSE(Input::GetKeyUp(k)) << value;
        EXPECT_EQ(KeyName(k), "Unknown") << value;
    }
}

TEST(KeyNameTest, EveryKeyHasANameThatLeadsBackToIt) {
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        Key k = static_cast<Key>(i);
        std::string_view name = KeyName(k);
        ASSERT_FALSE(name.empty()) << i;
        // The round trip also proves that no two keys share a name, since a shared one could lead
        // back to only one of them.
        EXPECT_EQ(KeyFromName(name), k) << name;
    }
    EXPECT_EQ(KeyFromName("Space"), Key::Space);
    EXPECT_EQ(KeyFromName("space"), std::nullopt);  // names are exact
    // "Unknown" is what KeyName gives for an invalid key; it is not accepted as a name itself.
    EXPECT_EQ(KeyFromName("Unknown"), std::nullopt);
    EXPECT_EQ(KeyFromName(""), std::nullopt);
}

TEST(InputEngineTest, ANewEngineReadsNothingHeldBeforeAnyInputIsReported) {
    {
        Engine engine;
        Input::PressKey(Key::C);
        Input::SetMouseButton(0, true);
        Input::TouchDown(1, {5, 5});
        Input::SetCursorLockState(CursorLockMode::Locked);
        Input::SetCursorVisible(false);
        engine.RunFrame(1.0 / 60);
        // Makes sure that the first engine really held the key, so the false results below mean
        // something.
        ASSERT_TRUE(Input::GetKey(Key::C));
    }
    Engine next;  // nothing reported yet: the first read starts this engine's input
    // No frame has run in the new engine, so these reads cannot rely on a frame to clear old
    // state.
    EXPECT_FALSE(Input::GetKey(Key::C));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None);
    EXPECT_TRUE(Input::cursorVisible());
}

}  // namespace
}  // namespace dash
