// Poses of a simple humanoid: the joint rotations an Animator yields for a
// renderer to draw.
//
// The bind pose stands upright facing +z with legs and arms hanging down;
// every joint rotation is relative to its parent joint in that pose
// (identity = bind pose). Clips describe their pose as a few angles in
// degrees: a constant part and a swing over the clip's cycle. Evaluating a
// pose is a handful of sines per joint, allocates nothing and depends only on
// its inputs.
#pragma once

#include <array>

#include "engine/core/Math.h"

namespace dash {

enum class HumanJoint : int {
    Hips,
    Spine,
    Head,
    LeftUpperLeg,
    LeftLowerLeg,
    RightUpperLeg,
    RightLowerLeg,
    LeftUpperArm,
    LeftLowerArm,
    RightUpperArm,
    RightLowerArm,
};
inline constexpr int kHumanJointCount = 11;

/// What a procedural clip does, in degrees. "Forward" turns a limb's lower
/// end toward +z; a bend turns the lower limb backward (knees) or forward
/// (elbows). Swings follow sin(2 pi phase): the left leg leads at phase 0.25.
struct ClipPose {
    float spineLean = 0;   ///< spine forward
    float headPitch = 0;   ///< head down
    float legSwing = 0;    ///< upper legs swing forward/back by this, opposite to each other
    float legLead = 0;     ///< the left upper leg held forward by this, the right back
    float kneeBend = 0;    ///< constant knee bend
    float kneeSwing = 0;   ///< extra knee bend while the leg swings forward
    float armSwing = 0;    ///< upper arms swing opposite to their own side's leg
    float armForward = 0;  ///< both upper arms held forward
    float armRaise = 0;    ///< both upper arms raised out to the sides
    float elbowBend = 0;
    float punch = 0;     ///< the right arm thrusts forward by this, peaking mid-cycle
    float hipsDrop = 0;  ///< units the hips sink below standing height
    float hipsBob = 0;   ///< units the hips rise twice a cycle (a stride each)
};

/// Joint rotations plus the height of the hips above the object's origin.
struct HumanPose {
    static constexpr float kStandingHipsHeight = 0.95f;

    std::array<Quaternion, kHumanJointCount> rotations;
    float hipsHeight = kStandingHipsHeight;

    HumanPose() { rotations.fill(kIdentity); }
    const Quaternion& operator[](HumanJoint j) const { return rotations[static_cast<int>(j)]; }
};

/// Per-joint angles in degrees (x forward swing, y yaw to the right, z roll
/// outward to the right), the form poses are blended in.
struct PoseAngles {
    std::array<Vector3, kHumanJointCount> joints{};
    float hipsDrop = 0;

    Vector3& operator[](HumanJoint j) { return joints[static_cast<int>(j)]; }
    const Vector3& operator[](HumanJoint j) const { return joints[static_cast<int>(j)]; }
    /// Adds `weight` times `other`.
    void Accumulate(const PoseAngles& other, float weight);
};

/// The angles of `clip` at `phase` (cycles, any real; looping clips wrap it,
/// others hold at 0..1). `mirror` swaps left for right.
PoseAngles EvaluateClipPose(const ClipPose& clip, float phase, bool loop, bool mirror);
/// The head and spine turned toward `localTarget` (a direction in the
/// object's own frame): the head by `headWeight`, the spine by `bodyWeight`
/// (each clamped to 0..1) of the way, within +-70 degrees of yaw and +-40 of pitch.
void ApplyLookAt(PoseAngles& angles, const Vector3& localTarget, float headWeight,
                 float bodyWeight);
/// The rotations of `angles`.
HumanPose ToHumanPose(const PoseAngles& angles);
/// Where the lower end of a bind-pose limb (pointing down) points after `rotation`.
inline Vector3 LimbDirection(const Quaternion& rotation) {
    return rotation * Vector3(0, -1, 0);
}

}  // namespace dash
