/*
 * Turns a pose of joint rotations into bone matrices and hands them to a renderer made of rigid
 * parts. AddHumanFigure hangs the parts on joints and fills the bones with the default pose, then
 * LateUpdate replaces them from the animator. PoseBones does the work for both, walking the
 * skeleton table from the hips outwards. The same bones then place the attached objects at the
 * hands, so posing must come before that step.
 */
#include "content/figures/HumanFigure.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"

namespace dash {

namespace {

using J = HumanJoint;

/// The skeleton in the bind pose: where each joint sits on its parent, in
/// units, the figure 1.8 tall with its hips at the standing height.
struct JointPlace {
    J joint;
    int parent;  ///< -1 for the hips
    Vector3 offset;
};
constexpr float kLegLength = 0.44f;  ///< each of the upper and the lower leg
constexpr float kUpperArm = 0.3f, kLowerArm = 0.28f;
const JointPlace kSkeleton[kHumanJointCount] = {
    {J::Hips, -1, {0, 0, 0}},
    {J::Spine, int(J::Hips), {0, 0.06f, 0}},
    {J::Head, int(J::Spine), {0, 0.52f, 0}},
    {J::LeftUpperLeg, int(J::Hips), {-0.1f, -0.03f, 0}},
    {J::LeftLowerLeg, int(J::LeftUpperLeg), {0, -kLegLength, 0}},
    {J::RightUpperLeg, int(J::Hips), {0.1f, -0.03f, 0}},
    {J::RightLowerLeg, int(J::RightUpperLeg), {0, -kLegLength, 0}},
    {J::LeftUpperArm, int(J::Spine), {-0.23f, 0.45f, 0}},
    {J::LeftLowerArm, int(J::LeftUpperArm), {0, -kUpperArm, 0}},
    {J::RightUpperArm, int(J::Spine), {0.23f, 0.45f, 0}},
    {J::RightLowerArm, int(J::RightUpperArm), {0, -kUpperArm, 0}},
};

Matrix4 Place(Vector3 at, Vector3 size) {
    // The scale applies first, so the position stays in the joint's units and is not stretched by
    // the size.
    return glm::scale(glm::translate(Matrix4(1.0f), at), size);
}

/// The unit capsule every limb is drawn with (0.5 across, 1 long), scaled.
Matrix4 Limb(float length, float thickness) {
    // Shifting down by half the length puts the limb's top at the joint, so it swings from there:
    // a length of 0.5 reaches from 0 to -0.5.
    return Place({0, -length / 2, 0}, {thickness, length, thickness});
}

}  // namespace

void HumanFigure::PoseBones(const HumanPose& pose, std::array<Matrix4, kHumanJointCount>& bones) {
    for (const JointPlace& p : kSkeleton) {
        const int j = static_cast<int>(p.joint);
        Vector3 offset = p.offset;
        // The pose sets the hips' height, so the table's y for them has no effect.
        if (p.parent < 0) offset.y = pose.hipsHeight;
        // Rotating before translating turns a joint about its own place; only its ancestors'
        // rotations move that place.
        Matrix4 local = glm::translate(Matrix4(1.0f), offset) * glm::mat4_cast(pose.rotations[j]);
        bones[j] = p.parent < 0 ? local : bones[p.parent] * local;
    }
}

Vector3 HumanFigure::HandPosition(const std::array<Matrix4, kHumanJointCount>& bones, Hand hand) {
    const Matrix4& arm = bones[int(hand == Hand::Left ? J::LeftLowerArm : J::RightLowerArm)];
    // The hand has no joint of its own: it is the point at the end of the lower arm, and w = 1
    // lets the bone's translation count.
    return Vector3(arm * Vector4(0, -kLowerArm, 0, 1));
}

Animator* HumanFigure::FindAnimator() const {
    return gameObject().GetComponentInParent<Animator>();
}

void HumanFigure::Start() {
    // The search runs only once, so an animator added above the figure later is not picked up.
    animator_ = FindAnimator();
    // Poses at once, so the first frame does not depend on when the regular update comes.
    LateUpdate();
}

void HumanFigure::AttachToHand(GameObject& object, Hand hand) {
    // The object stays where it is until the next LateUpdate. If it is attached twice, the later
    // entry decides its place.
    attachments_.push_back({&object, hand});
}

void HumanFigure::LateUpdate() {
    // Posing is for the eye only (nothing in play reads the bones or the hands), so a
    // run without a renderer (headless, soak runs, most tests) skips it.
    if (!Engine::Get().FindSystem<RenderSystem>()) return;
    Animator* animator = animator_.Get();
    // Without an animator the figure takes the default pose.
    const HumanPose pose = animator ? animator->GetPose() : HumanPose();
    PoseBones(pose, bones_);
    if (auto* renderer = gameObject().GetComponent<SkinnedMeshRenderer>()) {
        renderer->bones.resize(kHumanJointCount);
        std::copy(bones_.begin(), bones_.end(), renderer->bones.begin());
    }
    // Only the position follows the hand; the object keeps its own rotation. Entries whose object
    // is gone are passed over.
    for (const Attachment& a : attachments_)
        if (GameObject* o = a.object.Get())
            o->transform().SetPosition(transform().TransformPoint(HandPosition(bones_, a.hand)));
}

HumanFigure* AddHumanFigure(GameObject& object, const MaterialRef& body, const MaterialRef& visor) {
    // The meshes are made once and shared by all figures.
    static const MeshRef capsule = CapsuleMesh(0.5f, 1, 8);
    static const MeshRef box = BoxMesh();
    auto* renderer = object.AddComponent<SkinnedMeshRenderer>();
    renderer->material = body;
    auto part = [&](J joint, const MeshRef& mesh, const Matrix4& offset,
                    const MaterialRef& own = nullptr) {
        renderer->parts.push_back({mesh, static_cast<int>(joint), offset, own});
    };
    part(J::Hips, box, Place({0, -0.02f, 0}, {0.32f, 0.18f, 0.2f}));
    part(J::Spine, box, Place({0, 0.27f, 0}, {0.38f, 0.44f, 0.22f}));
    part(J::Head, capsule, Place({0, 0.14f, 0}, {0.26f, 0.28f, 0.26f}));
    // The visor sits forward, towards +z, and brings its own material, so a change of the
    // renderer's material leaves it alone.
    part(J::Head, box, Place({0, 0.16f, 0.1f}, {0.2f, 0.07f, 0.1f}), visor);
    for (J upper : {J::LeftUpperLeg, J::RightUpperLeg})
        part(upper, capsule, Limb(kLegLength + 0.06f, 0.15f));
    for (J lower : {J::LeftLowerLeg, J::RightLowerLeg}) {
        part(lower, capsule, Limb(kLegLength + 0.04f, 0.13f));
        part(lower, box, Place({0, -kLegLength - 0.02f, 0.05f}, {0.13f, 0.07f, 0.24f}));  // foot
    }
    for (J upper : {J::LeftUpperArm, J::RightUpperArm})
        part(upper, capsule, Limb(kUpperArm + 0.05f, 0.12f));
    for (J lower : {J::LeftLowerArm, J::RightLowerArm}) {
        part(lower, capsule, Limb(kLowerArm, 0.1f));
        // Centred on the point that HandPosition returns, so an attached object sits in the middle
        // of the hand.
        part(lower, capsule, Place({0, -kLowerArm, 0}, {0.12f, 0.12f, 0.12f}));  // hand
    }
    std::array<Matrix4, kHumanJointCount> bind{};
    HumanFigure::PoseBones(HumanPose(), bind);
    // The renderer needs a matrix for each joint its parts name, even before the first LateUpdate.
    renderer->bones.assign(bind.begin(), bind.end());
    return object.AddComponent<HumanFigure>();
}

}  // namespace dash
