/*
 * Drives two camera rigs with scripted input, exact time steps and a runner as target, then reads
 * back the yaw of the rig's root and the local pitch of its pivot. The free-look tests set pointer
 * axes that stay set until changed, so a frame count multiplies the turn. The follow and look-at
 * tests call FollowTarget directly, which makes the step length exact instead of one sixtieth of a
 * second. Axes and time scale are global state, so they have to be put back after use.
 */
#include "CameraFixture.h"
#include "game/cameras/SimpleFreeLookCam.h"
#include "game/cameras/SimpleLookatTarget.h"

namespace dash {
namespace {

using test::CameraTest;
using test::LocalPitch;
using test::Yaw;

class FreeLookCamTest : public CameraTest {
protected:
    // The axes are static and would otherwise keep turning the rig of the next test. They are
    // zeroed before the base fixture tears down.
    void TearDown() override {
        VirtualInput::SetAxis(VirtualInput::kMouseX, 0);
        VirtualInput::SetAxis(VirtualInput::kMouseY, 0);
        CameraTest::TearDown();
    }
    void Axes(float x, float y) {
        VirtualInput::SetAxis(VirtualInput::kMouseX, x);
        VirtualInput::SetAxis(VirtualInput::kMouseY, y);
    }
};

// Without auto return an axis unit is worth 1.5 degrees, so -4 gives a pitch of 6, and ±100 stops
// at the limits of 30 down and 20 up. With auto return the axis is a fraction of the limit on its
// side: 0.5 gives half of 20 upward, -0.5 half of 30 downward, and ±3 is held at the limit.
TEST_F(FreeLookCamTest, PointerAxesTurnThePitchWithinItsLimits) {
    struct Case {
        bool autoReturn;
        float y;
        float pitch;  // degrees, positive looks down
    };
    for (Case c :
         {Case{false, -100, 30}, Case{false, 100, -20}, Case{false, -4, 6}, Case{false, 4, -6},
          Case{true, 0.5f, -10}, Case{true, -0.5f, 15}, Case{true, 3, -20}, Case{true, -3, 30}}) {
        // Each case needs a new rig, because without auto return the pitch builds on the one
        // before.
        auto* cam = AddRig<SimpleFreeLookCam>();
        cam->m_VerticalAutoReturn = c.autoReturn;
        Axes(0, c.y);
        Frames(1);
        EXPECT_NEAR(LocalPitch(*cam->Pivot()), c.pitch, 1e-3f)
            << "y " << c.y << " autoReturn " << c.autoReturn;
        Axes(0, 0);
        Destroy(&cam->gameObject());
        Frames(1);
    }
}

TEST_F(FreeLookCamTest, PointerXTurnsTheRigAndPitchAccumulatesWithoutAutoReturn) {
    auto* cam = AddRig<SimpleFreeLookCam>();
    Axes(10, -4);
    Frames(3);
    EXPECT_NEAR(Yaw(cam->transform()), 45, 1e-3f);  // 3 x 10 x 1.5
    // Three frames of 4 x 1.5 degrees, still short of the limit of 30, so no clamping hides a
    // wrong rate.
    EXPECT_NEAR(LocalPitch(*cam->Pivot()), 18, 1e-3f);
    Axes(0, 0);
    Frames(2);  // released: the pitch stays
    EXPECT_NEAR(LocalPitch(*cam->Pivot()), 18, 1e-3f);
}

// With auto return the axis sets the pitch itself rather than a change to it, so a zero axis means
// level. Before smoothing is set, one frame is enough to go all the way up and back.
TEST_F(FreeLookCamTest, AutoReturnLevelsThePitchOnRelease) {
    auto* cam = AddRig<SimpleFreeLookCam>();
    cam->m_VerticalAutoReturn = true;
    Axes(0, 1);
    Frames(1);
    ASSERT_NEAR(LocalPitch(*cam->Pivot()), -20, 1e-3f);
    Axes(0, 0);
    Frames(1);
    EXPECT_NEAR(LocalPitch(*cam->Pivot()), 0, 1e-3f);
    // With smoothing the return takes the smoothing rate: 5 x 1/60 of the way a frame.
    cam->m_TurnSmoothing = 5;
    Axes(0, 1);
    Frames(1);
    float raised = LocalPitch(*cam->Pivot());
    // 5/60 is one twelfth, so the first frame reaches about -1.67 of -20. The release then takes a
    // twelfth off that, leaving about -1.53.
    EXPECT_NEAR(raised, -20 * 5.0f / 60, 1e-2f);
    Axes(0, 0);
    Frames(1);
    EXPECT_NEAR(LocalPitch(*cam->Pivot()), raised * (1 - 5.0f / 60), 1e-2f);
}

TEST_F(FreeLookCamTest, PausedGameHoldsTheView) {
    auto* cam = AddRig<SimpleFreeLookCam>();
    Time::SetTimeScale(0);
    Axes(10, -10);
    Frames(3);
    EXPECT_NEAR(Yaw(cam->transform()), 0, 1e-4f);
    EXPECT_NEAR(LocalPitch(*cam->Pivot()), 0, 1e-4f);
    Time::SetTimeScale(1);
    Frames(1);
    // One frame's worth, 10 x 1.5. Input held during the three paused frames must not be saved up
    // and applied on resuming.
    EXPECT_NEAR(Yaw(cam->transform()), 15, 1e-3f);
}

TEST_F(FreeLookCamTest, EnablingStartsFromTheRigsPlacementWithoutAJump) {
    auto* cam = AddRig<SimpleFreeLookCam>({0, 0, 0}, 40);
    // The pivot is turned while the rig is disabled, so that enabling has to read the new
    // placement. A tilt kept as 350 would lie outside the range of -20 to 30, hence the check for
    // the signed value -10.
    cam->SetEnabled(false);
    cam->Pivot()->SetLocalRotation(Euler(-10, 0, 0));  // looking up: a pitch of 350
    cam->SetEnabled(true);
    EXPECT_NEAR(cam->lookAngle(), 40, 1e-3f);
    EXPECT_NEAR(cam->tiltAngle(), -10, 1e-3f);
    Axes(0, 0);
    Frames(2);
    EXPECT_NEAR(Yaw(cam->transform()), 40, 1e-3f);
    EXPECT_NEAR(LocalPitch(*cam->Pivot()), -10, 1e-3f);
}

TEST_F(FreeLookCamTest, PointerIsLockedWhileEnabledAndLockedAgainAfterAClick) {
    auto* cam = AddRig<SimpleFreeLookCam>();
    // The rig comes up enabled, so it is switched off before the flag is set, and the lock is then
    // taken by the enabling itself.
    cam->SetEnabled(false);
    cam->m_LockCursor = true;
    cam->SetEnabled(true);
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Input::cursorVisible());
    Input::SetCursorLockState(CursorLockMode::None);  // the window let it go
    Input::SetMouseButton(0, true);
    Frames(1);
    // Pressing alone does not take the lock back; it returns in the frame in which the button is
    // up again.
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None);
    Input::SetMouseButton(0, false);
    Frames(1);
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Locked);
    cam->SetEnabled(false);
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None);
    EXPECT_TRUE(Input::cursorVisible());
}

TEST_F(FreeLookCamTest, FollowsTheTargetsPositionAtItsRate) {
    GameObject* runner = AddRunner({10, 0, 0});
    auto* cam = AddRig<SimpleFreeLookCam>();
    cam->SetTarget(runner);
    cam->FollowTarget(0.05f);
    // The rate is 12 per second, so a step of 0.05 s covers 0.6 of the 10 units.
    EXPECT_NEAR(cam->transform().position().x, 10 * 12 * 0.05f, 1e-4f);
    cam->FollowTarget(1);  // a fraction beyond 1 stops at the target
    EXPECT_NEAR(cam->transform().position().x, 10, 1e-4f);
}

// The look-at rig stands at the origin facing +z; its camera starts at
// (0, 1.8, -6). A turn speed of 10 and a step of 0.1 s turn it all the way.
class LookatTargetTest : public CameraTest {};

TEST_F(LookatTargetTest, TurnsTowardTheRunnerWithinItsRanges) {
    // The camera's position. Pitch is measured from here, while yaw is measured from the rig's
    // origin: for the target (3, 0, 10) the expected 16.699 is atan(3/10), not an angle seen from
    // z = -6.
    const Vector3 eye{0, kPivotHeight, -kCameraDistance};
    struct Case {
        // The x part limits pitch and the y part yaw, each as a full width centred on the rest
        // direction. A range of 90 thus allows 45 to either side, and 60 stops a pitch of 45 at
        // 30.
        Vector2 range;
        Vector3 target;
        float yaw, pitch;
    };
    for (Case c : {Case{{0, 0}, {10, -5, 10}, 0, 0}, Case{{0, 90}, {10, 0, 1}, 45, 0},
                   Case{{0, 90}, {-10, 0, 1}, -45, 0}, Case{{0, 90}, {3, 0, 10}, 16.699f, 0},
                   Case{{120, 0}, eye + Vector3(0, -10, 10), 0, 45},
                   Case{{60, 0}, eye + Vector3(0, -10, 10), 0, 30},
                   Case{{60, 0}, eye + Vector3(0, 10, 0), 0, -30},      // straight above
                   Case{{200, 0}, eye + Vector3(0, 10, 0), 0, -90}}) {  // within a wide range
        GameObject* runner = AddRunner(c.target);
        auto* cam = AddRig<SimpleLookatTarget>();
        cam->m_RotationRange = c.range;
        cam->m_TurnSpeed = 10;
        cam->SetTarget(runner);
        cam->FollowTarget(0.1f);
        EXPECT_NEAR(Yaw(cam->transform()), c.yaw, 1e-2f) << c.target.x << " " << c.target.z;
        EXPECT_NEAR(LocalPitch(*cam->Pivot()), c.pitch, 1e-2f) << c.target.y;
        EXPECT_EQ(cam->transform().position(), Vector3(0, 0, 0));  // it never moves
        Destroy(runner);
        Destroy(&cam->gameObject());
        Frames(1);
    }
}

// The turn speed is left at its default here, so one step covers only part of the way. The range
// of 180 allows 90 to either side, which keeps the limit out of the result.
TEST_F(LookatTargetTest, TurnsAtItsRateAndKeepsItsHeadingOverTheRunner) {
    GameObject* runner = AddRunner({10, 0, 0});
    auto* cam = AddRig<SimpleLookatTarget>({0, 0, 0}, 0);
    cam->m_RotationRange = {0, 180};
    cam->SetTarget(runner);
    cam->FollowTarget(0.1f);
    EXPECT_NEAR(Yaw(cam->transform()), 9, 1e-2f);  // 1 x 0.1 of the way to 90
    // A runner on the rig itself: the heading is the rig's own forward.
    runner->transform().SetPosition(cam->transform().position());
    float before = Yaw(cam->transform());
    cam->FollowTarget(0.1f);
    EXPECT_NEAR(Yaw(cam->transform()), before, 1e-3f);
    // Without a target the step must leave the heading as it is.
    cam->SetTarget(nullptr);
    cam->FollowTarget(0.1f);
    EXPECT_NEAR(Yaw(cam->transform()), before, 1e-3f);
}

}  // namespace
}  // namespace dash
