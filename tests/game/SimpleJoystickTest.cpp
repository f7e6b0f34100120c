/*
 * Drives the on-screen stick with pointer events and compares three results: the axis values
 * published to VirtualInput, the knob's position and the movement range. MakeStick builds canvas,
 * base and knob and runs one frame, after which the stick knows its rest position and range;
 * PressAndDrag then moves it. The axes are shared by name across all sticks, so tests that build
 * several remove each one before the next, except where two at once are the point.
 */
#include "game/player/SimpleJoystick.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace dash {
namespace {

using AxisOption = SimpleJoystick::AxisOption;

/// A 200 x 200 base centred at (200, 200) on a 1280 x 720 screen (range 100),
/// with a 60 x 60 knob at its centre; pointer events go through the UI routing.
class SimpleJoystickTest : public ::testing::Test {
protected:
    // The scene is empty; each test builds its own canvas. The screen size is fixed first because
    // the canvas stretches over it.
    void SetUp() override {
        Log::Clear();
        Screen::SetSize(1280, 720);
        SceneManager::RegisterBuilder("Stick", [](Scene&) {});
        SceneManager::LoadScene("Stick");
        engine.ProcessLoads();
    }

    // `setup` sets the stick's fields before it is enabled, which matters for axesToUse, as that
    // decides which axes are registered. `baseSize` sets the range through its height.
    SimpleJoystick* MakeStick(const std::function<void(SimpleJoystick&)>& setup = {},
                              Vector2 baseSize = {200, 200}) {
        GameObject* canvas = CreateGameObject("Canvas");
        auto* c = canvas->AddComponent<RectTransform>();
        // Anchored to opposite corners with no extra size, the canvas fills the screen, so
        // positions on it and pointer positions use the same units.
        c->SetAnchors({0, 0}, {1, 1});
        c->sizeDelta = {0, 0};
        c->SetAnchoredPosition({0, 0});
        GameObject* base = CreateGameObject("Base", &canvas->transform());
        auto* b = base->AddComponent<RectTransform>();
        b->sizeDelta = baseSize;
        b->SetAnchors({0, 0}, {0, 0});
        b->SetAnchoredPosition({200, 200});
        SceneManager::BeginBatch();  // the designer's values are in before OnEnable
        GameObject* knob = CreateGameObject("Knob", &base->transform());
        knob->AddComponent<RectTransform>()->sizeDelta = {60, 60};
        knob->AddComponent<Image>();
        auto* stick = knob->AddComponent<SimpleJoystick>();
        if (setup) setup(*stick);
        SceneManager::EndBatch();
        Frames(1);  // Start: the rest position and the range
        return stick;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60);
    }
    /// Presses on the knob at rest and drags by `offset` from the rest position.
    void PressAndDrag(Vector2 offset) {
        // The pointer is still down on return; the caller has to release it before pressing again.
        UiInput::PointerDown(kRest);
        UiInput::PointerMove(kRest + offset);
        Frames(1);
    }
    Vector2 KnobOffset(const SimpleJoystick& s) {
        Vector3 p = s.transform().position();
        return {p.x - kRest.x, p.y - kRest.y};
    }

    // Must match the base's anchored position in MakeStick, since the knob rests at the base's
    // centre.
    static constexpr Vector2 kRest{200, 200};
    Engine engine;
};

TEST_F(SimpleJoystickTest, RangeIsHalfTheBaseHeightAndTheRestIsTheKnobsPlace) {
    // The 7 is there to be overwritten: half the base's height of 200 gives 100.
    SimpleJoystick* stick = MakeStick([](SimpleJoystick& s) { s.MovementRange = 7; });
    EXPECT_EQ(stick->MovementRange, 100);
    EXPECT_EQ(stick->m_StartPos, Vector3(200, 200, 0));
    EXPECT_TRUE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_TRUE(VirtualInput::AxisExists("Vertical"));
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0);
}

// One drag with the values it must publish and the place the knob must take; the two differ in the
// circle and polar modes.
struct DragCase {
    const char* mode;
    bool circle, grid;
    Vector2 drag;
    Vector2 axes;  // published
    Vector2 knob;  // offset of the knob from rest
};

TEST_F(SimpleJoystickTest, DragsPublishTheSquareOffsetAndPlaceTheKnobByMode) {
    // Offsets lose their fraction toward zero and are held to 100 on each axis: -30.7 gives -30
    // and -0.3. The circle limits the knob alone: (100, 100) publishes (1, 1) with the knob at
    // 70.7. On the square grid the axes follow the snapped knob, so 30 publishes 0.5; in the polar
    // one they follow the finger, so (30, -10) publishes (0.3, -0.1) although its length of 31.6
    // snaps to ring 50 and its angle of -18.4 degrees to -22.5.
    const DragCase cases[] = {
        {"square", false, false, {250, 0}, {1, 0}, {100, 0}},
        {"square", false, false, {-30.7f, 45.9f}, {-0.3f, 0.45f}, {-30, 45}},
        {"square", false, false, {-400, -400}, {-1, -1}, {-100, -100}},
        {"circle", true, false, {100, 100}, {1, 1}, {70.7107f, 70.7107f}},
        {"circle", true, false, {250, 0}, {1, 0}, {100, 0}},
        {"circle", true, false, {30, -40}, {0.3f, -0.4f}, {30, -40}},
        // Grid of 2 steps of 50: round(0.6) = 1, round(0.5) = 0, round(1.5) = 2.
        {"grid", false, true, {30, 0}, {0.5f, 0}, {50, 0}},
        {"grid", false, true, {25, 0}, {0, 0}, {0, 0}},
        {"grid", false, true, {75, -30}, {1, -0.5f}, {100, -50}},
        {"grid", false, true, {-75, 125}, {-1, 1}, {-100, 100}},
        // Polar grid: rings of 50, directions every 22.5 degrees.
        {"polar", true, true, {100, 40}, {1, 0.4f}, {92.388f, 38.268f}},
        {"polar", true, true, {30, -10}, {0.3f, -0.1f}, {46.194f, -19.134f}},
        {"polar", true, true, {25, 0}, {0.25f, 0}, {0, 0}},
        {"polar", true, true, {-60, 0}, {-0.6f, 0}, {-50, 0}},
        {"polar", true, true, {0, 80}, {0, 0.8f}, {0, 100}},
    };
    for (const DragCase& c : cases) {
        SimpleJoystick* stick = MakeStick([&](SimpleJoystick& s) {
            s.m_UseCircle = c.circle;
            s.m_UseGrid = c.grid;
        });
        PressAndDrag(c.drag);
        std::string what = fmt::format("{} drag ({}, {})", c.mode, c.drag.x, c.drag.y);
        EXPECT_NEAR(VirtualInput::GetAxis("Horizontal"), c.axes.x, 1e-5f) << what;
        EXPECT_NEAR(VirtualInput::GetAxis("Vertical"), c.axes.y, 1e-5f) << what;
        EXPECT_NEAR(KnobOffset(*stick).x, c.knob.x, 1e-3f) << what;
        EXPECT_NEAR(KnobOffset(*stick).y, c.knob.y, 1e-3f) << what;
        UiInput::PointerUp(kRest + c.drag);
        Frames(1);
        // The root is the canvas, so base and knob go with it. The frame after it lets them go
        // before the next stick registers the same axis names.
        Destroy(&stick->transform().root()->gameObject());
        Frames(1);
    }
}

TEST_F(SimpleJoystickTest, PressAloneJumpsTheKnobToTheFinger) {
    SimpleJoystick* stick = MakeStick([](SimpleJoystick& s) { s.m_UseCircle = false; });
    // No move follows, so the press itself must place the knob: 20 and -10 out of a range of 100
    // give 0.2 and -0.1.
    UiInput::PointerDown(kRest + Vector2{20, -10});
    Frames(1);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.2f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), -0.1f);
    EXPECT_EQ(KnobOffset(*stick), Vector2(20, -10));
}

TEST_F(SimpleJoystickTest, ReleaseReturnsTheKnobAndBothAxesToExactlyZero) {
    for (bool circle : {false, true}) {
        SimpleJoystick* stick = MakeStick([&](SimpleJoystick& s) { s.m_UseCircle = circle; });
        // An offset with fractions, longer than the radius (about 107.7), so that both the
        // limiting and the rounding have left their mark before the release.
        PressAndDrag({63.3f, -87.1f});
        ASSERT_NE(VirtualInput::GetAxis("Horizontal"), 0);
        UiInput::PointerUp({900, 600});  // released far away: still this stick's
        Frames(1);
        // Compared exactly: any small remainder on an axis would go on steering after the finger
        // has left.
        EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f) << circle;
        EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f) << circle;
        EXPECT_EQ(stick->transform().position(), stick->m_StartPos);
        Destroy(&stick->transform().root()->gameObject());
        Frames(1);
    }
}

TEST_F(SimpleJoystickTest, OneAxisOnlyPublishesThatAxisAndNeverMovesTheOtherWay) {
    struct Case {
        AxisOption option;
        const char *used, *unused;
        float value;
        Vector2 knob;
    };
    // The same drag of (80, 60) serves both cases; each keeps only its own part, 60 or 80, and the
    // knob stays on that line.
    for (Case c : {Case{AxisOption::OnlyVertical, "Vertical", "Horizontal", 0.6f, {0, 60}},
                   Case{AxisOption::OnlyHorizontal, "Horizontal", "Vertical", 0.8f, {80, 0}}}) {
        // Without an axis already registered under the unused name, the check that it is gone
        // would pass for a stick that removes nothing.
        auto foreign = std::make_shared<VirtualAxis>(c.unused);
        VirtualInput::RegisterVirtualAxis(foreign);  // removed when the stick is enabled
        SimpleJoystick* stick = MakeStick([&](SimpleJoystick& s) { s.axesToUse = c.option; });
        EXPECT_FALSE(VirtualInput::AxisExists(c.unused)) << c.used;
        EXPECT_TRUE(VirtualInput::AxisExists(c.used)) << c.used;
        // The part in use is inside the radius of 100, so the circle and the square must give the
        // same result.
        for (bool circle : {false, true}) {
            stick->m_UseCircle = circle;
            PressAndDrag({80, 60});
            EXPECT_EQ(VirtualInput::GetAxis(c.unused), 0) << c.used << circle;
            EXPECT_FLOAT_EQ(VirtualInput::GetAxis(c.used), c.value) << c.used << circle;
            EXPECT_EQ(KnobOffset(*stick), c.knob) << c.used << circle;
            // Released at rest, so that the second pass starts from the knob's resting place
            // again.
            UiInput::PointerUp(kRest);
            Frames(1);
        }
        Destroy(&stick->transform().root()->gameObject());
        Frames(1);
    }
}

TEST_F(SimpleJoystickTest, SwitchingOffRemovesOnlyItsOwnAxesAndOnRegistersFreshOnes) {
    // Both sticks use the same two names, and the later registration holds them. Removal must
    // therefore go by the axis object: by name, the older stick would take away the newer one's
    // axes.
    SimpleJoystick* older = MakeStick();
    SimpleJoystick* newer = MakeStick();  // takes both names over
    // Holding the pointer also keeps the old axis alive, so its address cannot be reused and the
    // comparison further down is meaningful.
    std::shared_ptr<VirtualAxis> newerAxis = newer->m_HorizontalVirtualAxis;
    older->SetEnabled(false);  // the old stick goes: the new one keeps its axes
    EXPECT_TRUE(VirtualInput::AxisExists("Horizontal"));
    // A value written through the kept axis and read back by name shows that the name still leads
    // to the newer stick's axis.
    newerAxis->Update(0.5f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);

    newer->SetEnabled(false);
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_FALSE(VirtualInput::AxisExists("Vertical"));
    newer->SetEnabled(true);
    EXPECT_NE(newer->m_HorizontalVirtualAxis, newerAxis);
    // The fresh axis starts at 0 and does not take over the 0.5 of the one before.
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0);
}

TEST_F(SimpleJoystickTest, ABaseWhoseHeightIsNoIntegerKeepsTheDesignersRange) {
    // NaN and infinity have no integer value, and half of 1e10 is 5e9, more than a 32-bit int can
    // hold. Converting any of these to int is undefined in C++, so the range of 80 must stay.
    for (float height : {NAN, INFINITY, 1e10f}) {
        SimpleJoystick* stick =
            MakeStick([](SimpleJoystick& s) { s.MovementRange = 80; }, {200, height});
        EXPECT_EQ(stick->MovementRange, 80) << height;
        EXPECT_TRUE(Log::Contains("SimpleJoystick: the base area's height")) << height;
        // Cleared on each pass; otherwise the first warning would satisfy the check for the later
        // heights.
        Log::Clear();
        Destroy(&stick->transform().root()->gameObject());
        Frames(1);
    }
}

TEST_F(SimpleJoystickTest, AKnobWithoutABaseKeepsItsRangeAndAFlatBasePublishesRest) {
    // A knob at the top of the hierarchy has no parent to measure, so the range keeps its default
    // of 100.
    GameObject* lone = CreateGameObject("LoneKnob");
    lone->AddComponent<RectTransform>();
    auto* stick = lone->AddComponent<SimpleJoystick>();
    Frames(1);
    EXPECT_EQ(stick->MovementRange, 100);
    EXPECT_TRUE(Log::Contains("SimpleJoystick: the knob has no base area; its range stays 100"));

    Destroy(lone);
    Frames(1);
    // Half of 1.5 is 0.75, which becomes a range of 0. Dividing a drag by that range would give
    // NaN or infinity, and the checks for exactly 0 would fail on either. The circle and the
    // square are both tried, each with the grid on.
    for (bool circle : {false, true}) {
        SimpleJoystick* flat = MakeStick(
            [&](SimpleJoystick& s) {
                s.m_UseCircle = circle;
                s.m_UseGrid = true;
            },
            {200, 1.5f});
        ASSERT_EQ(flat->MovementRange, 0);
        PressAndDrag({50, 50});
        EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0) << circle;
        EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0) << circle;
        // With no room to move, the knob must stay exactly at its start even though the finger is
        // 50 away on both axes.
        EXPECT_EQ(flat->transform().position(), flat->m_StartPos) << circle;
        UiInput::PointerUp(kRest);
        Destroy(&flat->transform().root()->gameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace dash
