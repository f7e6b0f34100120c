/*
 * Checks the closing shot, in which a rig glides round to the runner's front and moves its camera
 * close. Most tests leave the engine's frames out and call FollowTarget with fixed steps, so that
 * position, yaw, pitch and distance can be worked out by hand. The shot moves either within a set
 * time or by rates, and takes the rig from the other cameras at its first real step. Disabling it
 * gives back the rig and the camera distance. The key tests then run engine frames, and the last
 * test covers the angle measure between rotations.
 */
#include "CameraFixture.h"
#include "game/cameras/FinishCamStarter.h"
#include "game/cameras/SimpleAutoCam.h"
#include "game/cameras/SimpleFinishCam.h"
#include "game/cameras/SimpleFreeLookCam.h"
#include "game/cameras/SimpleLookatTarget.h"
#include "game/cameras/SimpleProtectCameraFromWallClip.h"

namespace dash {
namespace {

using test::CameraTest;
using test::LocalPitch;
using test::Yaw;

// The runner stands at the origin facing +z: the shot ends at (0, -0.2, 0)
// facing -z (yaw 180), the pivot at -8 degrees, the camera 1.5 behind.
class FinishCamTest : public CameraTest {
protected:
    // The base set-up has to come first: it loads the scene in which the runner is created.
    void SetUp() override {
        CameraTest::SetUp();
        runner = AddRunner();
    }
    /// A rig at `position` facing `yaw` with the chase camera, the wall
    /// clip and the finish camera, which is off and follows by hand.
    SimpleFinishCam* AddFinishRig(Vector3 position, float yaw) {
        autoCam = AddRig<SimpleAutoCam>(position, yaw);
        GameObject& rig = autoCam->gameObject();
        clip = rig.AddComponent<SimpleProtectCameraFromWallClip>();
        auto* finish = rig.AddComponent<SimpleFinishCam>();
        // Kept off so that a test can choose the way of moving and the starting values before it
        // enables the shot.
        finish->SetEnabled(false);
        finish->SetTarget(runner);
        return finish;
    }
    // Usable only after AddFinishRig, which sets autoCam; before that the pointer is null.
    Transform& Pivot() { return *autoCam->Pivot(); }

    GameObject* runner = nullptr;
    SimpleAutoCam* autoCam = nullptr;
    SimpleProtectCameraFromWallClip* clip = nullptr;
};

TEST_F(FinishCamTest, TimedGlideIsHalfWayAfterOneSecondAndEndsAtTwo) {
    SimpleFinishCam* finish = AddFinishRig({0, 0, -10}, 30);
    finish->m_MoveWithinTime = true;
    finish->SetEnabled(true);
    // 50 steps of 0.02 s make 1 s of the 2 s glide, so every value is half way: z from -10 to -5,
    // y from 0 to -0.1, yaw from 30 to 105, pitch from 0 to -4 and distance from 6 to 3.75.
    for (int i = 0; i < 50; ++i) finish->FollowTarget(0.02f);
    const Transform& rig = finish->transform();
    EXPECT_NEAR(rig.position().z, -5, 1e-3f);
    EXPECT_NEAR(rig.position().y, -0.1f, 1e-4f);
    EXPECT_NEAR(Yaw(rig), 105, 0.01f);
    EXPECT_NEAR(LocalPitch(Pivot()), -4, 0.01f);
    EXPECT_NEAR(clip->m_OriginalDist, (6 + 1.5f) / 2, 1e-3f);
    EXPECT_FALSE(autoCam->enabled());  // the finish camera holds the rig
    EXPECT_TRUE(finish->Running());
    for (int i = 0; i < 49; ++i) finish->FollowTarget(0.02f);
    EXPECT_TRUE(finish->Running());  // 1.98 s
    finish->FollowTarget(0.02f);     // 2 s: this step ends it
    EXPECT_FALSE(finish->Running());
    EXPECT_NEAR(glm::distance(rig.position(), Vector3(0, -0.2f, 0)), 0, 1e-4f);
    // Half a turn may be read as 180 or as just above -180, so the sign is dropped.
    EXPECT_NEAR(std::abs(Yaw(rig)), 180, 0.01f);
    EXPECT_NEAR(clip->m_OriginalDist, 1.5f, 1e-4f);
    // Ended: the rig stays, and the other behaviours stay off until it is disabled.
    runner->transform().SetPosition({5, 0, 5});
    finish->FollowTarget(0.02f);
    EXPECT_NEAR(rig.position().x, 0, 1e-4f);
    EXPECT_FALSE(autoCam->enabled());
}

TEST_F(FinishCamTest, RateApproachTurnsOnlyWithinTwoUnitsAndEndsDone) {
    SimpleFinishCam* finish = AddFinishRig({0, 0, -20}, 30);
    finish->SetEnabled(true);
    Transform& rig = finish->transform();
    const Vector3 end{0, -0.2f, 0};
    int turningSteps = 0;
    // The shot is not running before its first step, so the first pass is let through by its
    // index. The limit of 2000 steps, 40 s, ends the loop if the shot never arrives.
    for (int i = 0; i < 2000 && (i == 0 || finish->Running()); ++i) {
        // Taken before the step, because the shot decides whether to turn from where the rig stood
        // when the step began.
        float awayBefore = glm::distance(rig.position(), end);
        float yawBefore = Yaw(rig);
        float distanceBefore = clip->m_OriginalDist;
        finish->FollowTarget(0.02f);
        if (awayBefore >= 2) {
            EXPECT_FLOAT_EQ(Yaw(rig), yawBefore) << "step " << i << " at " << awayBefore;
            EXPECT_FLOAT_EQ(clip->m_OriginalDist, distanceBefore) << "step " << i;
        } else if (turningSteps++ == 0) {
            // The first turning step: 1 x the step's duration of the way.
            EXPECT_NEAR(Yaw(rig), yawBefore + (180 - yawBefore) * 0.02f, 1e-3f);
            // With the distance still at 6, the first turning step gives 6 + (1.5 - 6) * 0.02 =
            // 5.91.
            EXPECT_NEAR(clip->m_OriginalDist, distanceBefore + (1.5f - distanceBefore) * 0.02f,
                        1e-4f);
        }
    }
    // Without a turning step the checks inside that branch would never have run.
    EXPECT_GT(turningSteps, 0);
    EXPECT_FALSE(finish->Running());
    EXPECT_TRUE(finish->m_Done);
    EXPECT_TRUE(finish->m_AlmostDone);
    // The approach by rates ends inside tolerances, not exactly on the end pose: here less than 1
    // unit away, less than 1 degree off and less than 0.1 too far out.
    EXPECT_LT(glm::distance(rig.position(), end), 1);
    EXPECT_GT(std::abs(Yaw(rig)), 179);
    EXPECT_LT(clip->m_OriginalDist - 1.5f, 0.1f);
}

TEST_F(FinishCamTest, DistanceBelowTheEndCountsAsArrivedAndIsStillPulledOut) {
    // Starts almost at the end pose: half a unit away and half a degree short of 180. The next
    // lines put the distance below its end value and the pivot exactly at -8 degrees.
    SimpleFinishCam* finish = AddFinishRig({0, -0.2f, -0.5f}, 179.5f);
    clip->m_OriginalDist = 1;
    Pivot().SetLocalRotation(Euler(-8, 0, 0));
    finish->SetEnabled(true);
    finish->FollowTarget(0.02f);
    // Position, pivot, rotation and distance (1 below 1.5) all count as arrived.
    EXPECT_TRUE(finish->m_Done);
    EXPECT_FALSE(finish->Running());
    // One step covers 0.02 of the missing 0.5, giving 1.01. The shot counts as done although the
    // distance is still short of 1.5, since only a distance that is too large holds it up.
    EXPECT_NEAR(clip->m_OriginalDist, 1 + 0.5f * 0.02f, 1e-5f);  // pulled toward 1.5 this step
}

TEST_F(FinishCamTest, DisablingRestoresTheDistanceAndEveryOtherRigBehaviour) {
    SimpleFinishCam* finish = AddFinishRig({3, 0, -10}, 30);
    GameObject& rig = finish->gameObject();
    auto* freeLook = rig.AddComponent<SimpleFreeLookCam>();
    auto* lookAt = rig.AddComponent<SimpleLookatTarget>();
    freeLook->SetEnabled(false);  // off before the shot: switched on after it all the same
    finish->m_MoveWithinTime = true;
    finish->SetEnabled(true);
    for (int i = 0; i < 30; ++i) finish->FollowTarget(0.02f);
    // The shot must have changed the distance by now, or the restored value below would prove
    // nothing.
    ASSERT_LT(clip->m_OriginalDist, 6);
    EXPECT_FALSE(autoCam->enabled());
    EXPECT_FALSE(lookAt->enabled());
    finish->SetEnabled(false);
    EXPECT_FLOAT_EQ(clip->m_OriginalDist, 6);
    EXPECT_TRUE(autoCam->enabled());
    EXPECT_TRUE(freeLook->enabled());
    EXPECT_TRUE(lookAt->enabled());
    // With a look-at camera the rig goes back to where the shot found it.
    EXPECT_NEAR(glm::distance(rig.transform().position(), Vector3(3, 0, -10)), 0, 1e-4f);
    // Enabled again, a new shot starts from where the rig is now.
    finish->SetEnabled(true);
    finish->FollowTarget(0.02f);
    EXPECT_TRUE(finish->Running());
}

TEST_F(FinishCamTest, DisablingBeforeAnyStepKeepsTheDistance) {
    SimpleFinishCam* finish = AddFinishRig({0, 0, -10}, 0);
    // The argument is a factor on the default distance, so 2 gives 2 * 6 = 12.
    clip->SetCameraDistance(2);  // the far setting, chosen before the shot
    finish->SetEnabled(true);
    // No step has run, so the shot has recorded no distance, and switching it off must not write
    // one back.
    finish->SetEnabled(false);
    EXPECT_FLOAT_EQ(clip->m_OriginalDist, 12);
}

TEST_F(FinishCamTest, WaitsWithoutATargetOrAStep) {
    SimpleFinishCam* finish = AddFinishRig({0, 0, -10}, 30);
    finish->m_MoveWithinTime = true;
    finish->SetEnabled(true);
    // A step of no duration, and then a real step without a target: neither may begin the shot.
    // The chase camera stays on, because it is switched off by the first real step and not by
    // enabling.
    finish->FollowTarget(0);
    finish->SetTarget(nullptr);
    finish->FollowTarget(0.02f);
    EXPECT_FALSE(finish->Running());
    EXPECT_TRUE(autoCam->enabled());
    EXPECT_NEAR(finish->transform().position().z, -10, 1e-5f);
}

TEST_F(FinishCamTest, ShotRemembersTheDistanceOfItsFirstStep) {
    SimpleFinishCam* finish = AddFinishRig({0, 0, -10}, 30);
    finish->SetTarget(nullptr);
    finish->SetEnabled(true);
    finish->FollowTarget(0.02f);  // waits for a runner
    clip->SetCameraDistance(2);   // meanwhile the far setting is chosen
    finish->SetTarget(runner);
    // The first of these steps is the shot's real beginning. A distance recorded at enabling would
    // be 6, so the 12 expected below shows that it is recorded here.
    for (int i = 0; i < 20; ++i) finish->FollowTarget(0.02f);
    finish->SetEnabled(false);
    EXPECT_FLOAT_EQ(clip->m_OriginalDist, 12);
}

TEST_F(FinishCamTest, KeyFSwitchesTheFinishCameraOnAndBackOff) {
    SimpleFinishCam* finish = AddFinishRig({0, 0, -10}, 0);
    finish->gameObject().AddComponent<FinishCamStarter>();
    // The frame after the release lets the input see the key up, so that the next call counts as a
    // new press.
    auto pressF = [&] {
        Input::PressKey(Key::F);
        Frames(1);
        Input::ReleaseKey(Key::F);
        Frames(1);
    };
    // Frames without the key must leave the shot off.
    Frames(2);
    EXPECT_FALSE(finish->enabled());
    pressF();
    EXPECT_TRUE(finish->enabled());
    // The engine's own frames drive the shot here, with no call to FollowTarget by the test.
    Frames(10);
    EXPECT_TRUE(finish->Running());
    EXPECT_FALSE(autoCam->enabled());
    pressF();
    EXPECT_FALSE(finish->enabled());
    EXPECT_TRUE(autoCam->enabled());
}

// The finish camera's rig has no other behaviour, and each of the others sits on a rig of its own.
// This shows that switching off by key reaches the whole scene and not just the shot's own rig.
TEST_F(FinishCamTest, KeyFOffSwitchesOnTheSceneRigsElsewhereToo) {
    auto* finish = AddRig<SimpleFinishCam>({0, 0, -10}, 0);
    finish->SetEnabled(false);
    finish->gameObject().AddComponent<FinishCamStarter>();
    auto* chase = AddRig<SimpleAutoCam>({5, 0, 0}, 0);
    auto* freeLook = AddRig<SimpleFreeLookCam>({6, 0, 0}, 0);
    auto* lookAt = AddRig<SimpleLookatTarget>({7, 0, 0}, 0);
    // Switched off by hand, so that finding them on at the end can only come from the key.
    for (Component* c : {static_cast<Component*>(chase), static_cast<Component*>(freeLook),
                         static_cast<Component*>(lookAt)})
        c->SetEnabled(false);
    // The first press switches the shot on and the second switches it off, which brings the others
    // back.
    for (int press = 0; press < 2; ++press) {
        Input::PressKey(Key::F);
        Frames(1);
        Input::ReleaseKey(Key::F);
        Frames(1);
    }
    EXPECT_FALSE(finish->enabled());
    EXPECT_TRUE(chase->enabled());
    EXPECT_TRUE(freeLook->enabled());
    EXPECT_TRUE(lookAt->enabled());
}

TEST_F(FinishCamTest, KeyFWithoutAFinishCameraDoesNothing) {
    auto* cam = AddRig<SimpleAutoCam>();
    cam->gameObject().AddComponent<FinishCamStarter>();
    // Off beforehand, so the test would notice if the key took its switching-off path, which turns
    // chase cameras on.
    cam->SetEnabled(false);
    Input::PressKey(Key::F);
    Frames(2);
    EXPECT_FALSE(cam->enabled());
}

TEST(FinishCamAngleTest, AngleBetweenRotations) {
    struct Case {
        Quaternion a, b;
        float degrees;
    };
    // A quaternion and its negative describe the same rotation, so the result must not depend on
    // the sign. It is always the shorter way round, from 0 to 180 degrees.
    for (Case c :
         {Case{Euler(0, 0, 0), Euler(0, 30, 0), 30}, Case{Euler(0, 10, 0), Euler(0, 10, 0), 0},
          Case{Euler(0, 0, 0), -Euler(0, 90, 0), 90},  // the same turn, either sign
          Case{Euler(0, 0, 0), Euler(0, 180, 0), 180}, Case{Euler(-8, 0, 0), Euler(0, 0, 0), 8}})
        EXPECT_NEAR(AngleBetween(c.a, c.b), c.degrees, 0.01f);
}

}  // namespace
}  // namespace dash
