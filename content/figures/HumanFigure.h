// Articulated low-poly figures for the runner and the chasers: a
// SkinnedMeshRenderer of rigid parts (a box torso and hips, capsule limbs,
// a round head with a visor that shows where it faces), posed every frame
// from the Animator on the figure's object or a parent.
//
//   GameObject* body = CreateGameObject("Body", &runner.transform());
//   auto* figure = AddHumanFigure(*body, RunnerNormalMaterial(), RunnerVisorMaterial());
//   figure->AttachToHand(*leftGlow, HumanFigure::Hand::Left);
//
// The figure stands on its object's origin facing +z, about 1.8 units tall;
// one renderer draws it all, so swapping the renderer's material (a
// power-up, the red variant) recolours the whole body but the visor.
#pragma once

#include <array>
#include <vector>

#include "engine/anim/Pose.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace dash {

class Animator;

class HumanFigure : public Component {
public:
    enum class Hand { Left, Right };

    /// After the animation step, like everything that follows a pose.
    void Start() override;
    void LateUpdate() override;

    /// Keeps `object` at a hand of the figure (its world placement follows
    /// the pose each frame). The object need not be a child of the figure.
    void AttachToHand(GameObject& object, Hand hand);

    /// The bones of `pose` relative to the figure's object, one per joint.
    static void PoseBones(const HumanPose& pose, std::array<Matrix4, kHumanJointCount>& bones);
    /// Where a hand is relative to the figure's object in that pose.
    static Vector3 HandPosition(const std::array<Matrix4, kHumanJointCount>& bones, Hand hand);

private:
    Animator* FindAnimator() const;
    struct Attachment {
        Handle<GameObject> object;
        Hand hand;
    };

    Handle<Animator> animator_;
    std::array<Matrix4, kHumanJointCount> bones_{};
    std::vector<Attachment> attachments_;
};

/// Adds the figure's renderer (with `body` on every part but the visor)
/// and its HumanFigure to `object`, standing in its bind pose.
HumanFigure* AddHumanFigure(GameObject& object, const MaterialRef& body, const MaterialRef& visor);

}  // namespace dash
