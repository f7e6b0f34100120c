#include <cmath>
#include <vector>

#include "CameraFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "game/cameras/SimpleAutoCam.h"
#include "game/cameras/TurnDotTypeChanger.h"

namespace dash {
namespace {

using test::CameraTest;
using test::LocalPitch;
using test::Yaw;
using TurnDotType = SimpleAutoCam::TurnDotType;

class SimpleAutoCamTest : public CameraTest {
protected:
    /// A chase rig at the origin facing `yaw`, following the runner by hand
    /// (FollowTarget called by the test), with no look-forward at the start.
    SimpleAutoCam* AddChaseRig(GameObject* runner, float yaw) {
        auto* cam = AddRig<SimpleAutoCam>({0, 0, 0}, yaw);
        cam->m_LookForwardWhenStart = false;
        cam->SetTarget(runner);
        return cam;
    }
    Transform& PivotOf(SimpleAutoCam& cam) { return *cam.Pivot(); }
};

TEST_F(SimpleAutoCamTest, TurningRateFollowsTheRuleSpeedAndAutoReturn) {
    // The runner faces +z; the rig faces `rigYaw`, so d = cos(rigYaw). One
    // step of 0.1 s at turn speed 1 turns the rig by a fraction c x 0.1 of
    // the way to the runner's heading.
    struct Case {
        TurnDotType rule;
        float rigYaw;
        Vector3 velocity;
        bool autoReturn;
        float c;  // expected turning fraction per second
    };
    const Vector3 running{0, 0, 3}, slow{0, 0, 0.3f}, half{0.3f, 0, 0.4f}, still{0, 0, 0},
        falling{0, -8, 0};
    const Case cases[] = {
        // Forward: (d + 1) / 2
        {TurnDotType::Forward, 10, running, false, 0.99240f},
        {TurnDotType::Forward, 60, running, false, 0.75f},
        {TurnDotType::Forward, 120, running, false, 0.25f},
        {TurnDotType::Forward, 180, running, false, 0},  // facing the runner's front: no turn
        // Standard: d, nothing once the rig looks more than 90 degrees away
        {TurnDotType::Standard, 60, running, false, 0.5f},
        {TurnDotType::Standard, 90, running, false, 0},
        {TurnDotType::Standard, 120, running, false, 0},
        // Side: 1 - |d|
        {TurnDotType::Side, 90, running, false, 1},
        {TurnDotType::Side, 60, running, false, 0.5f},
        {TurnDotType::Side, 120, running, false, 0.5f},
        {TurnDotType::Side, 180, running, false, 0},
        // Speed: the horizontal speed up to 1 scales the rate; vertical speed does not count.
        {TurnDotType::Forward, 60, half, false, 0.375f},
        {TurnDotType::Forward, 60, falling, false, 0},
        {TurnDotType::Forward, 60, still, false, 0},
        // Auto return: at least 0.1 while slower than 0.5, whatever the rule says.
        {TurnDotType::Forward, 60, still, true, 0.1f},
        {TurnDotType::Standard, 120, slow, true, 0.1f},
        {TurnDotType::Forward, 60, slow, true, 0.225f},       // above the minimum: the rule's rate
        {TurnDotType::Standard, 120, {0, 0, 0.6f}, true, 0},  // fast enough: no minimum
    };
    for (const Case& c : cases) {
        GameObject* runner = AddRunner({0, 0, 0}, 0, c.velocity);
        SimpleAutoCam* cam = AddChaseRig(runner, c.rigYaw);
        cam->m_TurnDotType = c.rule;
        cam->m_AutoReturn = c.autoReturn;
        cam->FollowTarget(0.1f);
        float turned = c.rigYaw - std::abs(Yaw(cam->transform()));
        EXPECT_NEAR(turned / c.rigYaw / 0.1f, c.c, 1e-3f)
            << "rule " << static_cast<int>(c.rule) << " yaw " << c.rigYaw << " autoReturn "
            << c.autoReturn;
        Destroy(runner);
        Destroy(&cam->gameObject());
        Frames(1);
    }
}

TEST_F(SimpleAutoCamTest, TiltPitchesWithTheVerticalSpeedWithinItsLimits) {
    struct Case {
        float verticalSpeed;
        float pitch;  // degrees, positive looks down
    };
    for (Case c : {Case{-10, 20}, Case{10, -5}, Case{-30, 40}, Case{2, -4}, Case{0, 0}}) {
        GameObject* runner = AddRunner({0, 0, 0}, 0, {0, c.verticalSpeed, 0});
        SimpleAutoCam* cam = AddChaseRig(runner, 0);
        cam->m_UseTilt = true;
        cam->m_TiltSpeed = 10;  // a whole turn in one step of 0.1 s
        cam->FollowTarget(0.1f);
        EXPECT_NEAR(LocalPitch(PivotOf(*cam)), c.pitch, 1e-3f) << c.verticalSpeed;
        Destroy(runner);
        Destroy(&cam->gameObject());
        Frames(1);
    }
}

TEST_F(SimpleAutoCamTest, WithoutTiltThePivotHoldsItsPitch) {
    GameObject* runner = AddRunner({0, 0, 0}, 0, {0, -10, 0});
    SimpleAutoCam* cam = AddChaseRig(runner, 0);
    PivotOf(*cam).SetLocalRotation(Euler(12, 0, 0));
    cam->FollowTarget(0.1f);
    EXPECT_NEAR(LocalPitch(PivotOf(*cam)), 12, 1e-3f);
}

TEST_F(SimpleAutoCamTest, FollowingRateGrowsAsTheRigFacesAgainstTheRunner) {
    // The runner stands still 10 units from the rig, so the rig does not
    // turn; in one step of 0.01 s it closes rate x 1 % of the gap.
    struct Case {
        float rigYaw;
        float rate;
    };
    for (Case c : {Case{0, 12}, Case{90, 18}, Case{120, 27}, Case{180, 36}}) {
        GameObject* runner = AddRunner({10, 0, 0}, 0);
        SimpleAutoCam* cam = AddChaseRig(runner, c.rigYaw);
        cam->FollowTarget(0.01f);
        EXPECT_NEAR(cam->TransformMoveAmount(), c.rate, 1e-3f) << c.rigYaw;
        EXPECT_NEAR(cam->transform().position().x, 10 * c.rate * 0.01f, 1e-4f) << c.rigYaw;
        Destroy(runner);
        Destroy(&cam->gameObject());
        Frames(1);
    }
}

TEST_F(SimpleAutoCamTest, LookForwardTurnsToTheHeadingOfThePressAndEndsWithinTheDot) {
    // The runner faces +x and stands still, so only the look-forward turns the rig.
    GameObject* runner = AddRunner({0, 0, 0}, 90);
    SimpleAutoCam* cam = AddChaseRig(runner, 0);
    cam->m_LookForwardWhenStart = true;
    cam->FollowTarget(0.02f);
    ASSERT_TRUE(cam->LookingForward());
    EXPECT_NEAR(Yaw(cam->transform()), 90 * 2 * 0.02f, 1e-3f);  // at the look-forward speed
    // The runner turns away: the rig keeps to the heading it had at the start.
    runner->transform().SetRotation(Euler(0, 150, 0));
    std::vector<float> yaws{Yaw(cam->transform())};
    while (cam->LookingForward() && yaws.size() < 1000) {
        cam->FollowTarget(0.02f);
        yaws.push_back(Yaw(cam->transform()));
    }
    ASSERT_FALSE(cam->LookingForward());
    ASSERT_GE(yaws.size(), 3u);
    const float endYaw = yaws.back();
    EXPECT_LT(endYaw, 90);
    // The last step began within the 0.99 dot of the heading (+x); the one before did not.
    auto dotToHeading = [](float yaw) { return std::cos((90 - yaw) * kDeg2Rad); };
    EXPECT_GT(dotToHeading(yaws[yaws.size() - 2]), 0.99f);
    EXPECT_LE(dotToHeading(yaws[yaws.size() - 3]), 0.99f);
    // Ended: the standing runner does not turn it further.
    cam->FollowTarget(0.02f);
    EXPECT_NEAR(Yaw(cam->transform()), endYaw, 1e-4f);
}

TEST_F(SimpleAutoCamTest, LookForwardAlreadyWithinTheDotTurnsOneStepAndEnds) {
    GameObject* runner = AddRunner({0, 0, 0}, 5);  // cos 5 degrees > 0.99
    SimpleAutoCam* cam = AddChaseRig(runner, 0);
    cam->m_LookForwardWhenStart = true;
    cam->FollowTarget(0.1f);
    EXPECT_FALSE(cam->LookingForward());
    EXPECT_NEAR(Yaw(cam->transform()), 5 * 2 * 0.1f, 1e-3f);  // it still turned this step
}

TEST_F(SimpleAutoCamTest, LookForwardButtonStartsOneTurnAndPressesDuringItAreIgnored) {
    GameObject* runner = AddRunner({0, 0, 0}, 90);
    SimpleAutoCam* cam = AddChaseRig(runner, 0);
    cam->m_UpdateType = TargetFollower::UpdateType::LateUpdate;
    Frames(2);
    EXPECT_FALSE(cam->LookingForward());
    EXPECT_NEAR(Yaw(cam->transform()), 0, 1e-4f);

    VirtualInput::SetButtonDown("Fire2");
    VirtualInput::SetButtonUp("Fire2");
    Frames(1);
    ASSERT_TRUE(cam->LookingForward());
    // A second press toward another heading changes nothing while the first turn runs.
    runner->transform().SetRotation(Euler(0, -90, 0));
    VirtualInput::SetButtonDown("Fire2");
    VirtualInput::SetButtonUp("Fire2");
    Frames(200);
    EXPECT_FALSE(cam->LookingForward());
    EXPECT_GT(Yaw(cam->transform()), 80);
}

TEST_F(SimpleAutoCamTest, PressInAFrameWithoutAPhysicsStepIsTakenByTheNextStep) {
    GameObject* runner = AddRunner({0, 0, 0}, 90);
    SimpleAutoCam* cam = AddChaseRig(runner, 0);
    ASSERT_EQ(cam->m_UpdateType, TargetFollower::UpdateType::FixedUpdate);
    Frames(1, 0.02);  // one physics step: the clock is on a step boundary
    VirtualInput::SetButtonDown("Fire2");
    VirtualInput::SetButtonUp("Fire2");
    Frames(1, 0.005);  // the press's frame has no physics step
    EXPECT_FALSE(cam->LookingForward());
    Frames(1, 0.016);  // a step, a frame after the press
    EXPECT_TRUE(cam->LookingForward());
}

TEST_F(SimpleAutoCamTest, LookFromFrontTurnsToTheRunnersFrontOverAnyLookForward) {
    GameObject* runner = AddRunner({0, 0, 0}, 0, {0, 0, 3});
    SimpleAutoCam* cam = AddChaseRig(runner, 30);
    cam->m_LookForwardWhenStart = true;  // would turn back toward 0 at speed 2
    cam->m_LookFromFront = true;
    cam->FollowTarget(0.1f);
    // Toward yaw 180 (facing the runner's front) at 1 x the step's duration.
    EXPECT_NEAR(Yaw(cam->transform()), 30 + 150 * 0.1f, 1e-2f);
    for (int i = 0; i < 300; ++i) cam->FollowTarget(0.1f);
    EXPECT_NEAR(glm::dot(cam->transform().forward(), runner->transform().forward()), -1, 1e-4f);
}

TEST_F(SimpleAutoCamTest, NothingMovesWithoutATargetBodyOrAStep) {
    struct Case {
        bool target, body;
        float dt;
    };
    for (Case c : {Case{false, false, 0.1f}, Case{true, false, 0.1f}, Case{true, true, 0},
                   Case{true, true, -0.1f}}) {
        GameObject* runner = AddRunner({10, 0, 0}, 90, {0, 0, 3});
        if (!c.body) Destroy(runner->GetComponent<Rigidbody>());
        auto* cam = AddRig<SimpleAutoCam>({0, 0, 0}, 40);
        cam->m_AutoTargetPlayer = false;
        cam->SetTarget(c.target ? runner : nullptr);
        cam->m_UseTilt = true;
        cam->FollowTarget(c.dt);
        EXPECT_EQ(cam->transform().position(), Vector3(0, 0, 0));
        EXPECT_NEAR(Yaw(cam->transform()), 40, 1e-4f);
        EXPECT_FALSE(cam->LookingForward());
        Destroy(runner);
        Destroy(&cam->gameObject());
        Frames(1);
    }
}

TEST_F(SimpleAutoCamTest, RigFindsTheRunnerAndFollowsInItsPhysicsSteps) {
    GameObject* runner = AddRunner({10, 0, 0}, 0);
    auto* cam = AddRig<SimpleAutoCam>();
    Frames(1);
    EXPECT_EQ(cam->Target(), &runner->transform());
    EXPECT_EQ(cam->TargetRigidbody(), runner->GetComponent<Rigidbody>());
    EXPECT_EQ(cam->Cam(), &cam->transform().GetChild(0)->GetChild(0)->gameObject().transform());
    Frames(30);
    EXPECT_GT(cam->transform().position().x, 9);
}

TEST_F(SimpleAutoCamTest, RigCameraIsTheCameraComponentBelowIt) {
    GameObject* rig = CreateGameObject("Rig");
    GameObject* pivot = CreateGameObject("Pivot", &rig->transform());
    CreateGameObject("Marker", &pivot->transform());  // the first grandchild, not a camera
    GameObject* eye = CreateGameObject("Eye", &pivot->transform());
    eye->AddComponent<Camera>();
    auto* cam = rig->AddComponent<SimpleAutoCam>();
    EXPECT_EQ(cam->Cam(), &eye->transform());
    EXPECT_EQ(cam->Pivot(), &pivot->transform());
    // A rig with nothing below it only follows, and says so.
    auto* bare = CreateGameObject("Bare")->AddComponent<SimpleAutoCam>();
    EXPECT_EQ(bare->Cam(), nullptr);
    EXPECT_TRUE(Log::Contains("PivotCameraRig: 'Bare' has no camera below it"));
}

TEST_F(SimpleAutoCamTest, DropDownShowsAndSetsTheTurningRule) {
    GameObject* runner = AddRunner();
    SimpleAutoCam* cam = AddChaseRig(runner, 0);
    cam->m_TurnDotType = TurnDotType::Side;
    GameObject* listObject = CreateGameObject("List");
    auto* list = listObject->AddComponent<Dropdown>();
    list->options = {"Standard", "Forward", "Side"};
    Handle<TurnDotTypeChanger> changer = listObject->AddComponent<TurnDotTypeChanger>();
    list->onValueChanged.push_back([changer](int) { changer->TurnDotTypeChanged(); });
    Frames(1);
    EXPECT_EQ(list->value(), 2);
    list->SetValue(0);
    EXPECT_EQ(cam->m_TurnDotType, TurnDotType::Standard);
    list->SetValue(1);
    EXPECT_EQ(cam->m_TurnDotType, TurnDotType::Forward);
}

TEST_F(SimpleAutoCamTest, DropDownWithoutAnAutoCameraChangesNothing) {
    GameObject* listObject = CreateGameObject("List");
    auto* list = listObject->AddComponent<Dropdown>();
    list->options = {"Standard", "Forward", "Side"};
    auto* changer = listObject->AddComponent<TurnDotTypeChanger>();
    Frames(1);
    list->SetValue(2);
    changer->TurnDotTypeChanged();
    EXPECT_EQ(list->value(), 2);
}

}  // namespace
}  // namespace dash
