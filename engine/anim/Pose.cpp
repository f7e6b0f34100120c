#include "engine/anim/Pose.h"

#include <algorithm>
#include <cmath>

namespace dash {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kLookYawLimit = 70;
constexpr float kLookPitchLimit = 40;

bool IsLimb(int joint) {
    return joint >= static_cast<int>(HumanJoint::LeftUpperLeg);
}

}  // namespace

void PoseAngles::Accumulate(const PoseAngles& other, float weight) {
    for (int j = 0; j < kHumanJointCount; ++j) joints[j] += other.joints[j] * weight;
    hipsDrop += other.hipsDrop * weight;
}

PoseAngles EvaluateClipPose(const ClipPose& c, float phase, bool loop, bool mirror) {
    float p = loop ? phase - std::floor(phase) : std::clamp(phase, 0.0f, 1.0f);
    float swing = std::sin(kTwoPi * p);     // the left leg's forward swing, -1..1
    float recovery = std::cos(kTwoPi * p);  // > 0 while the left leg moves forward
    float left = mirror ? -1.0f : 1.0f;     // the leading side's sign

    PoseAngles a;
    using J = HumanJoint;
    a[J::Spine].x = c.spineLean;
    a[J::Head].x = c.headPitch;
    float leftLeg = left * (c.legSwing * swing + c.legLead);
    a[J::LeftUpperLeg].x = leftLeg;
    a[J::RightUpperLeg].x = -leftLeg;
    // Knees bend back (negative forward swing) most while their leg comes forward.
    float leftKnee = c.kneeBend + c.kneeSwing * std::max(0.0f, left * recovery);
    float rightKnee = c.kneeBend + c.kneeSwing * std::max(0.0f, -left * recovery);
    a[J::LeftLowerLeg].x = -leftKnee;
    a[J::RightLowerLeg].x = -rightKnee;
    // Arms counter the legs: the left arm swings back while the left leg swings forward.
    float leftArm = -left * c.armSwing * swing;
    float punch = c.punch * std::sin(0.5f * kTwoPi * std::clamp(p, 0.0f, 1.0f));
    a[J::LeftUpperArm] = {c.armForward + leftArm, 0, -c.armRaise};
    a[J::RightUpperArm] = {c.armForward - leftArm + punch, 0, c.armRaise};
    a[J::LeftLowerArm].x = c.elbowBend;
    a[J::RightLowerArm].x = c.elbowBend;
    a.hipsDrop = c.hipsDrop - c.hipsBob * std::abs(std::sin(kTwoPi * p));
    return a;
}

void ApplyLookAt(PoseAngles& angles, const Vector3& localTarget, float headWeight,
                 float bodyWeight) {
    float horizontal = std::sqrt(localTarget.x * localTarget.x + localTarget.z * localTarget.z);
    if (horizontal < 1e-5f && std::abs(localTarget.y) < 1e-5f) return;
    float yaw = std::clamp(std::atan2(localTarget.x, localTarget.z) * kRad2Deg, -kLookYawLimit,
                           kLookYawLimit);
    // Looking down is a positive pitch.
    float pitch = std::clamp(-std::atan2(localTarget.y, horizontal) * kRad2Deg, -kLookPitchLimit,
                             kLookPitchLimit);
    float head = std::clamp(headWeight, 0.0f, 1.0f);
    float body = std::clamp(bodyWeight, 0.0f, 1.0f);
    // The spine takes its share first; the head turns the rest of its own share.
    float spineShare = body * 0.5f;
    float headShare = std::max(0.0f, head - spineShare);
    angles[HumanJoint::Spine].y += yaw * spineShare;
    angles[HumanJoint::Head].y += yaw * headShare;
    angles[HumanJoint::Head].x += pitch * head;
}

HumanPose ToHumanPose(const PoseAngles& angles) {
    HumanPose pose;
    for (int j = 0; j < kHumanJointCount; ++j) {
        const Vector3& a = angles.joints[j];
        // Limbs hang down, so their forward swing is a negative turn about x;
        // the hips, spine and head point up and lean forward with a positive one.
        float pitch = IsLimb(j) ? -a.x : a.x;
        pose.rotations[j] = Euler(pitch, a.y, a.z);
    }
    pose.hipsHeight = HumanPose::kStandingHipsHeight - angles.hipsDrop;
    return pose;
}

}  // namespace dash
