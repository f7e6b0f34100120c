/*
 * Turns a rig on the spot toward its target, with the yaw on the rig and the pitch on the pivot.
 * Each angle is clamped on its own and then approached by a fraction per step. The pitch is
 * measured from the camera when there is one, since it may sit away from the rig's origin.
 */
#include "game/cameras/SimpleLookatTarget.h"

#include <algorithm>
#include <cmath>

namespace dash {

namespace {
/// Clamps `degrees` to +-range / 2 (a negative range counts as none).
float ClampToRange(float degrees, float range) {
    // A range of 90 allows -45..45, and 0 pins the angle to 0. A negative range would hand
    // std::clamp reversed bounds.
    float half = std::max(range, 0.0f) / 2;
    return std::clamp(degrees, -half, half);
}
}  // namespace

void SimpleLookatTarget::FollowTarget(float deltaTime) {
    Transform* target = Target();
    if (!target) return;
    Transform& rig = transform();

    Vector3 d = Normalized(target->position() - rig.position());
    // A target exactly on the rig gives no direction, so the present heading stands in.
    if (d == vec3::zero) d = rig.forward();
    float yaw = ClampToRange(std::atan2(d.x, d.z) * kRad2Deg, m_RotationRange.y);
    m_TransformTargetRotation = Euler(0, yaw, 0);

    Transform* pivot = Pivot();
    Transform* cam = Cam();
    const Transform& eye = cam ? *cam : rig;
    Vector3 e = Normalized(target->position() - eye.position());
    if (e == vec3::zero) e = eye.forward();
    // The sign is flipped so that a target below gives a positive, downward pitch: 1 below and 1
    // ahead gives 45.
    float below = std::atan2(-e.y, std::sqrt(e.x * e.x + e.z * e.z)) * kRad2Deg;
    m_PivotTargetRotation = Euler(ClampToRange(below, m_RotationRange.x), 0, 0);

    float fraction = m_TurnSpeed * deltaTime;
    rig.SetRotation(Slerp(rig.rotation(), m_TransformTargetRotation, fraction));
    if (pivot)
        pivot->SetLocalRotation(Slerp(pivot->localRotation(), m_PivotTargetRotation, fraction));
}

}  // namespace dash
