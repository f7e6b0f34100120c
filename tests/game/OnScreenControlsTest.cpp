// The play scene's on-screen controls end to end: pointer events on the HUD's
// stick and jump button steer the runner through the virtual input.
#include "FieldFixture.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/SimpleJoystick.h"

namespace dash {
namespace {

using test::FieldTest;

// Gives the middle of a named object's screen rectangle as the point to press. A missing object
// fails the test but returns (0, 0), which avoids a null dereference.
Vector2 Centre(const char* name) {
    GameObject* o = Find(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {0, 0};
    ScreenRect r = o->GetComponent<RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST_F(FieldTest, TheJumpButtonHoldsJumpWhilePressedAndTheRunnerJumps) {
    LoadEmptyField();
    SkipStart();
    Frames(30);
    GameObject* runner = game().Player();
    const float standing = runner->transform().position().y;
    const Vector2 at = Centre("ButtonJump");

    // Pointer events are sent between frames, and a frame runs before the virtual button is read.
    UiInput::PointerDown(at);
    Frames(1);
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));
    Frames(1);
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));  // held while the finger stays
    UiInput::PointerUp(at);
    Frames(1);
    EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
    Frames(30);
    EXPECT_FALSE(runner->GetComponent<PlayerCharacter>()->onGround);
    EXPECT_GT(runner->transform().position().y, standing + 5);
}

TEST_F(FieldTest, TheFinishHidesTheControlsAndTakesTheirButtonAway) {
    LoadEmptyField();
    SkipStart();
    const Vector2 at = Centre("ButtonJump");
    UiInput::PointerDown(at);
    Frames(1);
    ASSERT_TRUE(VirtualInput::GetButton("Jump"));
    // No PointerUp follows, so hiding the rig must itself take the button back; otherwise Jump
    // would stay held after the finish.
    game().Lose();  // the finish panel hides the control rig under the finger
    Frames(1);
    EXPECT_FALSE(VirtualInput::ButtonExists("Jump"));
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
}

TEST_F(FieldTest, DraggingTheStickUpRunsTheRunnerAwayFromTheCamera) {
    LoadEmptyField();
    SkipStart();
    GameObject* runner = game().Player();
    const Vector3 from = runner->transform().position();
    const Vector3 rest = FindObjectOfType<SimpleJoystick>()->m_StartPos;
    UiInput::PointerDown({rest.x, rest.y});
    // A drag of 200 units is far enough for full deflection, so the axis must read 1.
    UiInput::PointerMove({rest.x, rest.y + 200});
    Frames(60);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 1);
    Vector3 camera = FindWithTag("MainCamera")->transform().forward();
    Vector3 ran = runner->transform().position() - from;
    // Height is dropped so that the camera's tilt does not count. A dot product above 0.9 allows
    // about 25 degrees between the two directions.
    ran.y = camera.y = 0;
    EXPECT_GT(Magnitude(ran), 3);  // most of a second at 5.5 units per second
    EXPECT_GT(glm::dot(Normalized(ran), Normalized(camera)), 0.9f);

    UiInput::PointerUp({rest.x, rest.y + 200});
    // The runner gets half a second to come to rest, then may drift less than 0.05 in the next
    // half.
    Frames(30);
    const Vector3 stopped = runner->transform().position();
    Frames(30);
    EXPECT_LT(glm::distance(runner->transform().position(), stopped), 0.05f);
}

}  // namespace
}  // namespace dash
