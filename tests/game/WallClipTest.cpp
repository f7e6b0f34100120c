/*
 * Checks how a camera rig shortens its distance when something blocks the view, and how a button
 * scales that distance and stores the choice. Both fixtures build a rig in SetUp; a test then
 * places obstacles or stored settings, steps fixed frames and reads the result from the camera's
 * transform or the component's fields. The controller tests work through shared state: the
 * preferences must be set before the controller is created, and its effect is read back from the
 * rig, the log and the sound source. SmoothDamp is tested alone, without a scene.
 */
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "CameraFixture.h"
#include "engine/audio/Audio.h"
#include "game/audio/SoundController.h"
#include "game/cameras/CameraController.h"
#include "game/cameras/SimpleProtectCameraFromWallClip.h"

namespace dash {
namespace {

using test::CameraTest;
using WallClip = SimpleProtectCameraFromWallClip;

// The rig stands at the origin facing +z: the pivot is at (0, 1.8, 0) and
// the camera 6 units behind it, at z = -6.
class WallClipTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        clip = AddRig<WallClip>();
    }
    /// A thin wall across the line of sight whose near face is `nearFace` on z.
    GameObject* AddWall(float nearFace, float thickness = 0.2f) {
        // The box is centred half its thickness behind the near face, so AddWall(-3) spans z =
        // -3.2 to -3 and the expected camera distance is simply 3.
        GameObject* wall = CreateGameObject("Wall");
        wall->transform().SetPosition({0, kPivotHeight, nearFace - thickness / 2});
        wall->transform().SetLocalScale({4, 4, thickness});
        wall->AddComponent<BoxCollider>();
        return wall;
    }
    float CameraDistance() {
        // Reads the camera two levels below the rig. The camera sits on negative local z, so the
        // sign is flipped to give a positive distance.
        return -clip->transform().GetChild(0)->GetChild(0)->localPosition().z;
    }
    /// Frames of 1/60 s for `seconds`.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * 60))); }

    WallClip* clip = nullptr;
};

TEST_F(WallClipTest, MeasuresTheCameraDistanceAtCreation) {
    EXPECT_FLOAT_EQ(clip->m_OriginalDist, kCameraDistance);
    EXPECT_FLOAT_EQ(clip->defaultDistance(), kCameraDistance);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(CameraDistance(), kCameraDistance);
    EXPECT_FALSE(clip->protecting());
}

TEST_F(WallClipTest, WallHalfWayPullsTheCameraInQuicklyToTheWall) {
    AddWall(-3);
    // The way in is 3 units, from 6 to 3, so a distance under 4.5 after three frames means more
    // than half of it is done.
    Frames(3);  // 0.05 s: well over half-way in
    EXPECT_TRUE(clip->protecting());
    EXPECT_LT(CameraDistance(), kCameraDistance - 1.5f);
    Seconds(0.2);
    EXPECT_NEAR(CameraDistance(), 3, 0.01f);
}

TEST_F(WallClipTest, ClearLineLetsTheCameraGlideBackOverTheReturnTime) {
    GameObject* wall = AddWall(-3);
    Seconds(0.5);
    ASSERT_NEAR(CameraDistance(), 3, 0.01f);
    wall->SetActive(false);
    Seconds(0.4);
    EXPECT_FALSE(clip->protecting());
    // A critically damped glide over 0.4 s leaves (1 + 2) e^-2 = 41 % of the
    // way after 0.4 s and under 2 % after 1.2 s.
    EXPECT_NEAR(CameraDistance(), 6 - 3 * 3 * std::exp(-2.0f), 0.1f);
    // Now 1.2 s after the wall went: (1 + 6) e^-6 = 1.7 % of 3 units is about 0.052, which leaves
    // the camera near 5.948, just above the bound.
    Seconds(0.8);
    EXPECT_GT(CameraDistance(), 5.94f);
    Seconds(2);
    EXPECT_NEAR(CameraDistance(), kCameraDistance, 1e-4f);
}

TEST_F(WallClipTest, ObstacleAtThePivotHoldsTheCameraAtTheClosestDistance) {
    AddWall(0.05f, 0.1f);  // touching the probe's start just in front of the pivot
    Seconds(0.5);
    EXPECT_TRUE(clip->protecting());
    EXPECT_FLOAT_EQ(CameraDistance(), clip->closestDistance);
}

TEST_F(WallClipTest, PostBesideThePivotOffTheLineOfSightLeavesTheCameraOut) {
    // It touches the probe's starting sphere, so the line itself is probed: it misses the post.
    GameObject* post = CreateGameObject("Post");
    // The post spans x = 0.09 to 0.21, while the line of sight runs along x = 0, so only a probe
    // with some width can touch it.
    post->transform().SetPosition({0.15f, kPivotHeight, 0.1f});
    post->transform().SetLocalScale({0.12f, 3, 0.12f});
    post->AddComponent<BoxCollider>();
    Seconds(0.5);
    EXPECT_FALSE(clip->protecting());
    EXPECT_FLOAT_EQ(CameraDistance(), kCameraDistance);
}

TEST_F(WallClipTest, OnlyTheRunnersOwnCollidersAndTriggersAreLookedThrough) {
    struct Case {
        const char* what;
        bool pullsIn;
    };
    for (Case c : {Case{"runner", false}, Case{"runner's child", false}, Case{"trigger", false},
                   Case{"untagged body", true}, Case{"static part", true}}) {
        std::string what = c.what;
        GameObject* obstacle = nullptr;
        // The runner cases and the untagged body use the same kind of object at the same place, so
        // the tag alone decides between being looked through and pulling the camera in.
        if (what == "runner" || what == "runner's child") {
            obstacle = AddRunner({0, 0, -3});
            if (what == "runner's child") {
                // A part below the runner: its collider belongs to the runner's body.
                obstacle->GetComponent<CapsuleCollider>()->SetRadius(0.05f);
                // The runner's own capsule is shrunk and moved 2 units aside, which leaves the
                // arm's sphere as the collider on the line of sight.
                obstacle->GetComponent<CapsuleCollider>()->SetCenter({2, 0.9f, 0});
                GameObject* part = CreateGameObject("Arm", &obstacle->transform());
                part->transform().SetLocalPosition({0, kPivotHeight, 0});
                part->AddComponent<SphereCollider>();
            }
        } else if (what == "untagged body") {
            obstacle = AddRunner({0, 0, -3});
            obstacle->tag = "Untagged";
        } else {
            obstacle = AddWall(-3);
            if (what == "trigger") obstacle->GetComponent<BoxCollider>()->SetTrigger(true);
        }
        Seconds(0.3);
        EXPECT_EQ(clip->protecting(), c.pullsIn) << c.what;
        // A blocked camera ends near 3 and a free one stays at 6, so a limit of 5 separates the
        // two clearly.
        EXPECT_EQ(CameraDistance() < kCameraDistance - 1, c.pullsIn) << c.what;
        // The obstacle has to go before the wait, or the camera could not return to full distance
        // and the next case would start pulled in.
        Destroy(obstacle);
        Seconds(3);  // back out
    }
}

TEST_F(WallClipTest, ShorterFullDistanceTakesTheCameraInAtOnce) {
    Frames(1);
    // One frame is enough to arrive exactly at 2: a shorter full distance is applied as a limit,
    // not glided to.
    clip->m_OriginalDist = 2;
    Frames(1);
    EXPECT_FLOAT_EQ(CameraDistance(), 2);
    clip->m_OriginalDist = 0.2f;  // below the closest distance
    Frames(1);
    EXPECT_FLOAT_EQ(CameraDistance(), clip->closestDistance);
}

TEST_F(WallClipTest, SetCameraDistanceScalesTheMeasuredDistanceOnly) {
    clip->SetCameraDistance(2);
    EXPECT_FLOAT_EQ(clip->m_OriginalDist, 12);
    // The factor applies to the measured 6 units, not to the current value: 2 and then 1 gives 12
    // and then 6.
    clip->SetCameraDistance(1);
    EXPECT_FLOAT_EQ(clip->m_OriginalDist, 6);
    EXPECT_FLOAT_EQ(clip->defaultDistance(), 6);
}

TEST(SmoothDampTest, ApproachesWithoutPassingTheTarget) {
    struct Case {
        float current, target, dt;
    };
    for (Case c :
         {Case{6, 3, 0.01f}, Case{3, 6, 0.01f}, Case{6, 3, 1}, Case{3, 6, 5}, Case{-1, 1, 0.3f}}) {
        // SmoothDamp updates the velocity through its reference, so it must live across the steps
        // of one case and start at zero for the next.
        float velocity = 0, value = c.current;
        for (int i = 0; i < 400; ++i) {
            float next = SmoothDamp(value, c.target, velocity, 0.4f, c.dt);
            // Monotonic toward the target, never beyond it.
            EXPECT_LE(std::abs(next - c.target), std::abs(value - c.target) + 1e-6f);
            // The product turns negative if a step lands on the other side of the target from the
            // start. The cases with dt of 1 and 5 try this with steps longer than the smoothing
            // time of 0.4.
            EXPECT_GE((next - c.target) * (c.current - c.target), 0);
            value = next;
        }
        EXPECT_NEAR(value, c.target, 1e-3f);
    }
}

class CameraControllerTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        clip = AddRig<WallClip>();
        GameObject* sounds = CreateGameObject("SoundController");
        effects = sounds->AddComponent<AudioSource>();
        sounds->AddComponent<SoundController>();
    }
    CameraController* AddController() {
        auto* controller = CreateGameObject("ButtonCamera")->AddComponent<CameraController>();
        controller->clipClick = MakeClip("se_click", 0.2f);
        // The stored choice has been applied once this frame has run, so tests can check the
        // controller as soon as they get it.
        Frames(1);
        return controller;
    }
    WallClip* clip = nullptr;
    AudioSource* effects = nullptr;
};

TEST_F(CameraControllerTest, StoredChoiceSetsTheDistanceWhenThePlaySceneStarts) {
    struct Case {
        const char* stored;  // nullptr: no key
        int cameraID;
        float distance;
        bool complains;
    };
    // The distance is 6 times (cameraID + 1), so "2" gives 18. Text that is no number and a
    // negative number both fall back to 0 and log a line naming the key.
    for (Case c : {Case{nullptr, 0, 6, false}, Case{"0", 0, 6, false}, Case{"1", 1, 12, false},
                   Case{"2", 2, 18, false}, Case{"far", 0, 6, true}, Case{"-1", 0, 6, true}}) {
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetString("str_cameraID", c.stored);
        // Undoes the previous case's scale and log lines; otherwise an old distance or message
        // could be taken for this case's result.
        clip->SetCameraDistance(1);
        Log::Clear();
        CameraController* controller = AddController();
        const char* label = c.stored ? c.stored : "absent";
        EXPECT_EQ(controller->cameraID, c.cameraID) << label;
        EXPECT_FLOAT_EQ(clip->m_OriginalDist, c.distance) << label;
        EXPECT_EQ(Log::Count("cameraID:" + std::to_string(c.cameraID)), 1) << label;
        EXPECT_EQ(Log::Contains("str_cameraID"), c.complains) << label;
        Destroy(&controller->gameObject());
        Frames(1);
    }
}

TEST_F(CameraControllerTest, ButtonAlternatesNearAndFarStoresItAndClicks) {
    CameraController* controller = AddController();
    struct Step {
        int cameraID;
        const char* stored;
        float distance;
    };
    int clicks = 0;
    for (Step s : {Step{1, "1", 12}, Step{0, "0", 6}, Step{1, "1", 12}}) {
        controller->DoChangeCamera();
        EXPECT_EQ(controller->cameraID, s.cameraID);
        EXPECT_EQ(PlayerPrefs::GetString("str_cameraID"), s.stored);
        EXPECT_FLOAT_EQ(clip->m_OriginalDist, s.distance);
        // The count runs on over the steps, so each press must add exactly one sound.
        EXPECT_EQ(effects->oneShotCount(), ++clicks);
    }
    controller->cameraID = 5;  // a stored value beyond the two choices goes back to near
    controller->DoChangeCamera();
    EXPECT_EQ(controller->cameraID, 0);
    EXPECT_EQ(PlayerPrefs::GetString("str_cameraID"), "0");
}

TEST_F(CameraControllerTest, ChoiceIsWrittenToTheSettingsFileAtOnce) {
    // The process id keeps test processes running at the same time from sharing one file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("dash-camera-" + std::to_string(::getpid()) + ".prefs"))
                                 .string();
    std::filesystem::remove(path);
    PlayerPrefs::Load(path);
    CameraController* controller = AddController();
    controller->DoChangeCamera();
    // Drops the values held in memory, so the "1" read below has to come from the file. The test
    // itself makes no save call after the press.
    PlayerPrefs::Reset();
    PlayerPrefs::Load(path);  // what a restarted app reads
    EXPECT_EQ(PlayerPrefs::GetString("str_cameraID"), "1");
    std::filesystem::remove(path);
}

TEST_F(CameraControllerTest, WithoutAWallClipTheButtonStillClicksAndStores) {
    Destroy(&clip->gameObject());
    // Lets the rig's removal take effect before the controller looks for it. The clip pointer must
    // not be used from here on.
    Frames(1);
    CameraController* controller = AddController();
    controller->DoChangeCamera();
    EXPECT_EQ(PlayerPrefs::GetString("str_cameraID"), "1");
    EXPECT_EQ(effects->oneShotCount(), 1);
}

}  // namespace
}  // namespace dash
