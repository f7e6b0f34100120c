/*
 * Takes the rig over for a shot that swings round to face the runner. Enabling arms the shot; the
 * first follow step with a target records the start pose, and each step then switches the other
 * cameras off, recomputes the end pose from the runner and moves by time (Glide) or by rate
 * (Approach). On arrival the movement stops with the other cameras still off; disabling the
 * component switches them on and restores the wall clip's distance.
 */
#include "game/cameras/SimpleFinishCam.h"

#include <algorithm>
#include <cmath>

#include "game/cameras/SimpleAutoCam.h"
#include "game/cameras/SimpleFreeLookCam.h"
#include "game/cameras/SimpleLookatTarget.h"
#include "game/cameras/SimpleProtectCameraFromWallClip.h"

namespace dash {

namespace {
// Arrival thresholds of the rate approach.
constexpr float kPositionDone = 1, kPositionAlmostDone = 2;   // units
constexpr float kRotationDone = 1, kRotationAlmostDone = 30;  // degrees
constexpr float kDistanceDone = 0.1f;                         // units
// Step durations are floats: their sum may fall short of the glide's
// duration by rounding alone, which must not cost a further step.
constexpr double kGlideEndTolerance = 1e-6;
}  // namespace

float AngleBetween(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap at 1
    // keeps a rounding excess out of acos, which would give NaN. A dot product of 0.5 gives 2 x 60
    // = 120 degrees.
    float q = std::min(std::abs(glm::dot(a, b)), 1.0f);
    // Differences under about 0.16 degrees read as 0.
    return q > 0.999999f ? 0 : 2 * std::acos(q) * kRad2Deg;
}

void SimpleFinishCam::OnEnable() {
    GameObject& self = gameObject();
    m_WallClip = self.GetComponent<SimpleProtectCameraFromWallClip>();
    m_AutoCam = self.GetComponent<SimpleAutoCam>();
    m_FreeCam = self.GetComponent<SimpleFreeLookCam>();
    m_CctvCam = self.GetComponent<SimpleLookatTarget>();
    m_LookFromFrontTrigger = true;
    m_Done = m_AlmostDone = false;
    m_TransformPositionOriginal = transform().position();
    // Until the shot records its start, disabling restores the distance of now.
    if (SimpleProtectCameraFromWallClip* clip = m_WallClip.Get())
        StartWallClipDistance = clip->m_OriginalDist;
}

void SimpleFinishCam::OnDisable() {
    if (SimpleProtectCameraFromWallClip* clip = m_WallClip.Get())
        clip->m_OriginalDist = StartWallClipDistance;
    SetOthersEnabled(true);
    // Only a rig with a look-at camera is put back where it stood when the shot was enabled;
    // others stay where the shot left them.
    if (m_CctvCam) transform().SetPosition(m_TransformPositionOriginal);
    m_LookFromFrontTrigger = false;
    m_LookFromFront = false;
}

void SimpleFinishCam::SetOthersEnabled(bool on) {
    if (SimpleAutoCam* cam = m_AutoCam.Get()) cam->SetEnabled(on);
    if (SimpleFreeLookCam* cam = m_FreeCam.Get()) cam->SetEnabled(on);
    if (SimpleLookatTarget* cam = m_CctvCam.Get()) cam->SetEnabled(on);
}

void SimpleFinishCam::FollowTarget(float deltaTime) {
    if (deltaTime <= 0 || !Target()) return;
    LookFromFrontTrigger();
    LookFromFront(deltaTime);
}

void SimpleFinishCam::LookFromFrontTrigger() {
    // The trigger stays set until arrival, so the running flag is what keeps the start pose from
    // being recorded again at each step.
    if (!m_LookFromFrontTrigger || m_LookFromFront) return;
    m_LookFromFront = true;
    StartTransformPosition = transform().position();
    StartTransformRotation = transform().rotation();
    Transform* pivot = Pivot();
    StartPivotRotation = pivot ? pivot->localRotation() : kIdentity;
    if (SimpleProtectCameraFromWallClip* clip = m_WallClip.Get())
        StartWallClipDistance = clip->m_OriginalDist;
    m_LookFromFrontElappsedTime = 0;
}

void SimpleFinishCam::LookFromFront(float deltaTime) {
    if (!m_LookFromFront) return;
    // Repeated each step, so a camera switched on during the shot is off again at the next one.
    SetOthersEnabled(false);
    // The end follows the moving runner: computed afresh each step.
    const Transform& target = *Target();
    EndTransformPosition = target.position() + vec3::up * m_TransformHeightOffset;
    EndTransformRotation = LookRotation(-target.forward(), vec3::up);
    EndPivotRotation = AngleAxis(m_PivotTiltTarget, vec3::right);
    EndWallClipDistance = m_WallClipTargetDistance;
    if (m_MoveWithinTime)
        Glide(deltaTime);
    else
        Approach(deltaTime);
}

void SimpleFinishCam::Glide(float deltaTime) {
    m_LookFromFrontElappsedTime += deltaTime;
    double elapsed = m_LookFromFrontElappsedTime / m_LookFromFrontTime;
    // At half the time t is 0.5 and the rig stands midway between the fixed start and wherever the
    // end is now, so even a moving end is met at t = 1.
    float t = Clamp01(static_cast<float>(elapsed));
    Transform& rig = transform();
    rig.SetPosition(glm::mix(StartTransformPosition, EndTransformPosition, t));
    rig.SetRotation(Slerp(StartTransformRotation, EndTransformRotation, t));
    if (Transform* pivot = Pivot())
        pivot->SetLocalRotation(Slerp(StartPivotRotation, EndPivotRotation, t));
    if (SimpleProtectCameraFromWallClip* clip = m_WallClip.Get())
        clip->m_OriginalDist = Lerp(StartWallClipDistance, EndWallClipDistance, t);
    if (elapsed >= 1 - kGlideEndTolerance) {
        m_LookFromFrontTrigger = false;
        m_LookFromFront = false;
    }
}

// Each step covers a fraction of what is left, not of the whole way: with m_MoveSpeed * deltaTime
// at 0.1 and the runner still, 10 units become 9, then 8.1. Such steps never quite reach the end,
// so thresholds decide arrival.
void SimpleFinishCam::Approach(float deltaTime) {
    Transform& rig = transform();
    Transform* pivot = Pivot();
    SimpleProtectCameraFromWallClip* clip = m_WallClip.Get();

    // Arrival as it stands before this step's movement.
    float away = glm::distance(rig.position(), EndTransformPosition);
    float turn = AngleBetween(rig.rotation(), EndTransformRotation);
    transformPositionDone = away < kPositionDone;
    transformPositionAlmostDone = away < kPositionAlmostDone;
    transformRotationDone = turn < kRotationDone;
    transformRotationAlmostDone = turn < kRotationAlmostDone;
    // A missing pivot counts as arrived; otherwise a rig without one could never finish.
    pivotRotationDone =
        !pivot || AngleBetween(pivot->localRotation(), EndPivotRotation) < kRotationDone;
    // Signed: a distance already below the end value counts as arrived.
    wallClipDone = !clip || clip->m_OriginalDist - EndWallClipDistance < kDistanceDone;

    rig.SetPosition(
        glm::mix(rig.position(), EndTransformPosition, Clamp01(m_MoveSpeed * deltaTime)));
    // Turning, tilt and distance wait until the rig began a step within 2 units of the end, so the
    // move comes first and the swing after it.
    if (transformPositionAlmostDone) {
        float fraction = m_TurnSpeed * deltaTime;
        rig.SetRotation(Slerp(rig.rotation(), EndTransformRotation, fraction));
        if (pivot)
            pivot->SetLocalRotation(Slerp(pivot->localRotation(), EndPivotRotation, fraction));
        if (clip) clip->m_OriginalDist = Lerp(clip->m_OriginalDist, EndWallClipDistance, fraction);
    }

    m_Done = transformPositionDone && pivotRotationDone && transformRotationDone && wallClipDone;
    // With the rotation 20 degrees off and all else arrived this is true, but only m_Done ends the
    // shot.
    m_AlmostDone =
        transformPositionDone && pivotRotationDone && transformRotationAlmostDone && wallClipDone;
    if (m_Done) {
        m_LookFromFrontTrigger = false;
        m_LookFromFront = false;
    }
}

}  // namespace dash
