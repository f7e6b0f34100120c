/*
 * Feeds made-up axes, buttons and keys to a runner from the real template and checks what the user
 * control passes to the motor. A jump press is picked up in Update and held in a flag until a
 * physics step hands it over, while steps come before Update within a frame. The jump tests
 * therefore choose frame lengths that place presses and steps exactly, and read the result from a
 * probe that notes the motor's jump input in each step.
 */
#include "game/player/PlayerUserControl.h"

#include <cmath>

#include "PlayerFixture.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "game/player/PlayerCharacter.h"

namespace dash {
namespace {

/// Records what the motor got in each physics step (it runs after the
/// runner's own components in the step).
class StepProbe : public Component {
public:
    // One entry for each physics step, not for each frame, so its size also tells how many steps a
    // stretch of frames held. Tests clear it to count from a chosen moment.
    std::vector<bool> jumps;
    void FixedUpdate() override {
        jumps.push_back(gameObject().GetComponent<PlayerCharacter>()->jumpInput);
    }
    int JumpSteps() const { return static_cast<int>(std::count(jumps.begin(), jumps.end(), true)); }
};

class PlayerUserControlTest : public test::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        runner = MakeTemplateRunner({0, 0, 0});
        probe = runner->AddComponent<StepProbe>();
    }
    PlayerCharacter& Motor() { return *runner->GetComponent<PlayerCharacter>(); }
    PlayerUserControl& Control() { return *runner->GetComponent<PlayerUserControl>(); }

    GameObject* runner = nullptr;
    StepProbe* probe = nullptr;
};

// Both stick axes at 1 give a length of 1.41, cut back to 1, so each part becomes 0.707; a half
// push stays 0.5. With the camera turned by 90 degrees its forward is +x and its right is -z. A
// pitch of 30 degrees must not shorten the move, so the forward is flattened and brought back to
// length 1.
TEST_F(PlayerUserControlTest, MovesAreRelativeToTheCameraAndNeverLongerThanOne) {
    struct Case {
        const char* name;
        Vector3 cameraEuler;  // pitch, yaw, roll in degrees
        float h, v;
        Vector3 move;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {"full diagonal", {0, 0, 0}, 1, 1, {d, 0, d}},
        {"half forward", {0, 0, 0}, 0, 0.5f, {0, 0, 0.5f}},
        {"half right", {0, 0, 0}, 0.5f, 0, {0.5f, 0, 0}},
        {"camera turned right", {0, 90, 0}, 0, 1, {1, 0, 0}},
        {"camera turned right, stick right", {0, 90, 0}, 1, 0, {0, 0, -1}},
        {"camera turned back, diagonal", {0, 180, 0}, -1, 1, {d, 0, -d}},
        {"camera pitched down", {30, 0, 0}, 0, 1, {0, 0, 1}},
        {"camera straight down, forward", {90, 0, 0}, 0, 1, {0, 0, 0}},
        {"camera straight down, right", {90, 0, 0}, 1, 0, {1, 0, 0}},
        {"camera straight down, both", {90, 0, 0}, 1, 1, {1, 0, 0}},
        // The camera's right is used as it is, not flattened.
        {"camera rolled, stick right", {0, 0, 30}, 1, 0, Euler(0, 0, 30) * vec3::right},
    };
    GameObject* camera = MakeCamera({0, 3, -6}, {0, 0, 0});
    StartPlaying();
    for (const Case& c : cases) {
        camera->transform().SetEulerAngles(c.cameraEuler);
        VirtualInput::SetAxis("Horizontal", c.h);
        VirtualInput::SetAxis("Vertical", c.v);
        Frames(1);
        Vector3 m = Control().move;
        EXPECT_NEAR(m.x, c.move.x, 1e-4f) << c.name;
        EXPECT_NEAR(m.y, c.move.y, 1e-4f) << c.name;
        EXPECT_NEAR(m.z, c.move.z, 1e-4f) << c.name;
        // Compared by length alone; the direction is checked on the control's own move, which is
        // in world axes.
        EXPECT_NEAR(Magnitude(Motor().moveInput), Magnitude(c.move), 1e-4f) << c.name;
        // Looking straight down leaves no horizontal forward. It has to come out as zero, not as
        // the result of dividing by a zero length, and then the sideways axis alone steers.
        if (c.cameraEuler.x == 90) {
            EXPECT_EQ(Control().camForward, vec3::zero) << c.name;
        }
    }
}

// The camera faces +x and the runner is built facing +z, so the two look targets, each 100 units
// away, cannot be mistaken for one another. The position is read again after each frame because
// the runner may have moved.
TEST_F(PlayerUserControlTest, HeadLooksAlongTheCameraOrTheRunner) {
    MakeCamera({0, 3, -6}, {0, 90, 0});
    StartPlaying();
    Frames(1);
    Vector3 p = runner->transform().position();
    EXPECT_NEAR(glm::distance(Control().lookPos, p + Vector3(100, 0, 0)), 0, 1e-2f);
    Control().lookInCameraDirection = false;
    Frames(1);
    p = runner->transform().position();
    EXPECT_NEAR(glm::distance(Motor().currentLookPos, p + 100.0f * runner->transform().forward()),
                0, 1e-2f);
}

TEST_F(PlayerUserControlTest, WithoutAMainCameraItWarnsOnceAndSteersInWorldAxes) {
    StartPlaying();
    EXPECT_EQ(Log::Count("Warning: no main camera found. Third person character needs a Camera "
                         "tagged \"MainCamera\", for camera-relative controls."),
              1);
    // With no camera the axes map straight to world x and z, and the limit of length 1 still
    // applies: (1, 0, 1) becomes (0.707, 0, 0.707).
    VirtualInput::SetAxis("Horizontal", 1);
    VirtualInput::SetAxis("Vertical", 1);
    Frames(1);
    const float d = std::sqrt(0.5f);
    EXPECT_NEAR(glm::distance(Control().move, Vector3(d, 0, d)), 0, 1e-5f);
}

// Stick and C are held from the start, so the zero move and missing crouch come from the match
// state and not from absent input. The camera looks along +x, which tells a look target straight
// ahead of the runner from one along the camera.
TEST_F(PlayerUserControlTest, OutsidePlayTheRunnerGetsZeroMovesAndLooksAhead) {
    MakeCamera({0, 3, -6}, {0, 90, 0});
    VirtualInput::SetAxis("Vertical", 1);
    Input::PressKey(Key::C);
    Frames(10);  // the start wait: the match is not in play
    EXPECT_EQ(Motor().moveInput, vec3::zero);
    EXPECT_FALSE(Motor().crouchInput);
    Vector3 p = runner->transform().position();
    EXPECT_NEAR(glm::distance(Motor().currentLookPos, p + 100.0f * runner->transform().forward()),
                0, 1e-3f);
    game().isPlaying = true;
    Frames(1);
    EXPECT_NE(Motor().moveInput, vec3::zero);
    EXPECT_TRUE(Motor().crouchInput);  // C held crouches
    game().Lose();
    Frames(1);
    EXPECT_EQ(Motor().moveInput, vec3::zero);
}

TEST_F(PlayerUserControlTest, JumpPressIsLatchedUntilAPhysicsStepHandsItOver) {
    // Frames of 5 ms: a physics step every fourth frame.
    StartPlaying();
    // 15 ms gathered, 5 short of a step, so the next frame brings it to 20 ms.
    Frames(3, 0.005);  // the next frame has a step
    probe->jumps.clear();
    VirtualInput::SetButtonDown("Jump");
    VirtualInput::SetButtonUp("Jump");
    Frames(1, 0.005);  // a step (before the press reaches Update), then the press
    EXPECT_TRUE(Control().jump);
    Frames(3, 0.005);  // no step: still latched
    EXPECT_EQ(probe->JumpSteps(), 0);
    EXPECT_TRUE(Control().jump);
    Frames(1, 0.005);
    // The first entry is the step that ran before the press was seen, and is false; the second is
    // the one that received the jump and cleared the latch.
    EXPECT_EQ(probe->jumps.size(), 2u);
    EXPECT_TRUE(probe->jumps.back());
    EXPECT_FALSE(Control().jump);
    // Two more steps, which must not see the jump again.
    Frames(8, 0.005);
    EXPECT_EQ(probe->JumpSteps(), 1);
}

TEST_F(PlayerUserControlTest, PressesBetweenTwoStepsAreOneJumpAndALongFrameHandsItToOneStep) {
    StartPlaying();
    // The runner has to stand on the road first, or being off the ground at the end would not
    // prove a jump.
    Frames(30);  // settled on the road
    probe->jumps.clear();
    // 3 x 4 ms = 12 ms, less than a step of 20 ms, so the presses pile up on one latch.
    for (int i = 0; i < 3; ++i) {  // three presses in frames with no step
        VirtualInput::SetButtonDown("Jump");
        VirtualInput::SetButtonUp("Jump");
        Frames(1, 0.004);
    }
    EXPECT_TRUE(probe->jumps.empty());
    // 12 + 100 = 112 ms holds five steps and leaves 12 ms over. No Update runs between them, so
    // the latch must be cleared by the step that uses it.
    Frames(1, 0.1);  // five steps in one frame: only the first jumps
    ASSERT_EQ(probe->jumps.size(), 5u);
    EXPECT_EQ(probe->jumps, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_FALSE(Motor().onGround);  // it took off
    EXPECT_EQ(runner->GetComponent<AudioSource>()->oneShotCount(), 1);
}

// The press is neither lost nor handed over while the match waits: 20 steps pass with no jump, and
// the first one in play gets it.
TEST_F(PlayerUserControlTest, PressDuringTheStartWaitJumpsAtTheFirstStepOfPlay) {
    Frames(1);
    ASSERT_FALSE(game().isPlaying);
    VirtualInput::SetButtonDown("Jump");
    VirtualInput::SetButtonUp("Jump");
    Frames(20);
    EXPECT_EQ(probe->JumpSteps(), 0);
    EXPECT_TRUE(Control().jump);  // kept through the wait
    probe->jumps.clear();
    game().isPlaying = true;
    Frames(1);
    EXPECT_EQ(probe->jumps, std::vector<bool>{true});
}

}  // namespace
}  // namespace dash
