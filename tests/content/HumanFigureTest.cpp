// The runner's and the chasers' figures: posed from their Animator every
// frame (a runner at full speed swings its legs, a knocked-down chaser
// sinks), hands carrying what is attached to them, the one renderer whose
// material the power-up and the red variant swap, and the crystals' turning gems.
#include <gtest/gtest.h>

#include "content/HunterTemplates.h"
#include "content/RunnerController.h"
#include "content/RunnerTemplate.h"
#include "content/Templates.h"
#include "content/figures/HumanFigure.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/chasers/KyleRed.h"

namespace dash {
namespace {

class HumanFigureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        engine.System<AnimatorSystem>();
        engine.System<RenderSystem>();  // figures are posed for a renderer only (no backend: draws
                                        // nothing)
        SceneManager::RegisterBuilder("Empty", [](Scene&) {});
        SceneManager::LoadScene("Empty");
        engine.ProcessLoads();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60);
    }
    /// A bare figure under an object with the runner's animator.
    GameObject* Runner(HumanFigure** figure = nullptr) {
        GameObject* root = CreateGameObject("Runner");
        root->AddComponent<Animator>()->SetController(RunnerController());
        GameObject* body = CreateGameObject("Body", &root->transform());
        HumanFigure* f = AddHumanFigure(*body, RunnerNormalMaterial(), RunnerNormalMaterial());
        if (figure) *figure = f;
        return root;
    }
    static SkinnedMeshRenderer* Look(GameObject* root) {
        return root->GetComponentInChildren<SkinnedMeshRenderer>();
    }
    /// The angle of a limb's bone from hanging straight down, degrees.
    static float FromDown(const SkinnedMeshRenderer* r, HumanJoint j) {
        const Matrix4& bone = r->bones[static_cast<int>(j)];
        return Angle(Vector3(bone * Vector4(0, -1, 0, 0)), -vec3::up);
    }
    Engine engine;
};

TEST_F(HumanFigureTest, StandsInItsBindPoseOnItsOrigin) {
    GameObject* runner = Runner();
    SkinnedMeshRenderer* look = Look(runner);
    ASSERT_EQ(look->bones.size(), static_cast<size_t>(kHumanJointCount));
    EXPECT_NEAR(look->bones[int(HumanJoint::Hips)][3].y, HumanPose::kStandingHipsHeight, 1e-4f);
    EXPECT_LT(FromDown(look, HumanJoint::LeftUpperLeg), 0.01f);
    // Every part hangs on a bone the figure has.
    for (const auto& part : look->parts) {
        EXPECT_GE(part.bone, 0);
        EXPECT_LT(part.bone, kHumanJointCount);
    }
}

TEST_F(HumanFigureTest, ARunningFigureSwingsItsLegsOppositeEachOther) {
    GameObject* runner = Runner();
    Animator* anim = runner->GetComponent<Animator>();
    anim->SetBool("OnGround", true);
    anim->SetFloat("Forward", 1);
    float widest = 0;
    bool opposite = true;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const SkinnedMeshRenderer* look = Look(runner);
        const Matrix4& left = look->bones[int(HumanJoint::LeftUpperLeg)];
        const Matrix4& right = look->bones[int(HumanJoint::RightUpperLeg)];
        const float leftForward = Vector3(left * Vector4(0, -1, 0, 0)).z;
        const float rightForward = Vector3(right * Vector4(0, -1, 0, 0)).z;
        widest = std::max(widest, FromDown(look, HumanJoint::LeftUpperLeg));
        if (std::abs(leftForward) > 0.2f && leftForward * rightForward > 0) opposite = false;
    }
    EXPECT_GT(widest, 20) << "the legs hardly move";
    EXPECT_TRUE(opposite) << "both legs swung the same way";
}

TEST_F(HumanFigureTest, AKnockedDownChaserSinks) {
    GameObject* chaser = Instantiate(*HunterTemplate(), {0, 0, 0}, kIdentity);
    Frames(2);
    const SkinnedMeshRenderer* look = Look(chaser);
    ASSERT_NE(look, nullptr);
    const float standing = look->bones[int(HumanJoint::Hips)][3].y;
    chaser->GetComponent<Animator>()->SetTrigger("Death");
    Frames(90);
    EXPECT_LT(look->bones[int(HumanJoint::Hips)][3].y, standing - 0.3f);
}

TEST_F(HumanFigureTest, AttachedObjectsStayAtTheHands) {
    HumanFigure* figure = nullptr;
    GameObject* runner = Runner(&figure);
    runner->transform().SetPosition({10, 0, 5});
    GameObject* glow = CreateGameObject("Glow", &runner->transform());
    figure->AttachToHand(*glow, HumanFigure::Hand::Right);
    Animator* anim = runner->GetComponent<Animator>();
    anim->SetBool("OnGround", true);
    anim->SetFloat("Forward", 1);
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        std::array<Matrix4, kHumanJointCount> bones;
        std::copy(Look(runner)->bones.begin(), Look(runner)->bones.end(), bones.begin());
        const Vector3 hand = runner->transform().TransformPoint(
            HumanFigure::HandPosition(bones, HumanFigure::Hand::Right));
        EXPECT_NEAR(glm::distance(glow->transform().position(), hand), 0, 1e-4f);
    }
    // The right hand is on the figure's right (+x) and at about hip height.
    const Vector3 local = runner->transform().InverseTransformPoint(glow->transform().position());
    EXPECT_GT(local.x, 0.1f);
    EXPECT_NEAR(local.y, 0.85f, 0.25f);
}

TEST_F(HumanFigureTest, TheRunnersAndTheChasersBodiesAreTheirFigures) {
    GameObject* runner = Instantiate(*RunnerTemplate(), {0, 0, 0}, kIdentity);
    Transform* body = runner->transform().Find(kRunnerBodyName);
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->gameObject().GetComponent<SkinnedMeshRenderer>(), nullptr);
    EXPECT_NE(body->gameObject().GetComponent<HumanFigure>(), nullptr);

    GameObject* chaser = Instantiate(*HunterTemplate(), {0, 0, 0}, kIdentity);
    auto* red = chaser->GetComponent<KyleRed>();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->kyleRenderer.Get(), Look(chaser));
    EXPECT_GT(red->materialRed->color.r, 0.7f);
    EXPECT_LT(red->materialRed->color.g, 0.3f);
}

TEST_F(HumanFigureTest, ACrystalsGemTurnsWhileItsBodyDoesNot) {
    GameObject* crystal = Instantiate(*CrystalTemplate(), {0, 5, 0}, kIdentity);
    Transform* gem = crystal->transform().Find("Gem");
    ASSERT_NE(gem, nullptr);
    auto* renderer = gem->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_GT(renderer->material->emission.b, 0.3f);  // it glows
    Frames(31);  // half a second of turning at 90 degrees per second
    EXPECT_NEAR(Angle(gem->rotation() * vec3::forward, vec3::forward), 45, 3);
    EXPECT_EQ(crystal->transform().rotation(), kIdentity);
}

}  // namespace
}  // namespace dash
