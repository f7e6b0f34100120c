/*
 * Turns pointer movement into a yaw on the rig and a pitch on its pivot, and draws the rig toward
 * the target. Update adds up the angles once a frame, while FollowTarget moves the position on the
 * base class's schedule, so turning and following run independently. OnEnable has to seed the
 * angles first, because Update builds on the stored values.
 */
#include "game/cameras/SimpleFreeLookCam.h"

#include <algorithm>
#include <limits>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"

namespace dash {

namespace {
void LockPointer(bool locked) {
    Input::SetCursorLockState(locked ? CursorLockMode::Locked : CursorLockMode::None);
    Input::SetCursorVisible(!locked);
}
}  // namespace

// 350 becomes -10, a slight upward pitch that fits the signed tilt limits; 180 stays 180.
float WrapAngle(float degrees) {
    return degrees > 180 ? degrees - 360 : degrees;
}

void SimpleFreeLookCam::OnEnable() {
    LockPointer(m_LockCursor);
    Transform& rig = transform();
    m_TransformTargetRot = rig.localRotation();
    m_LookAngle = rig.localEulerAngles().y;
    if (Transform* pivot = Pivot()) {
        m_PivotEulers = pivot->localEulerAngles();
        m_TiltAngle = WrapAngle(m_PivotEulers.x);
        m_PivotTargetRot = pivot->localRotation();
    }
}

void SimpleFreeLookCam::OnDisable() {
    LockPointer(false);
}

void SimpleFreeLookCam::Update() {
    HandleRotationMovement();
    if (m_LockCursor && Input::GetMouseButtonUp(0)) LockPointer(true);
}

void SimpleFreeLookCam::HandleRotationMovement() {
    // The bound is the smallest positive float, so even an extremely slow time scale still turns
    // the view.
    if (Time::timeScale() < std::numeric_limits<float>::denorm_min()) return;  // paused
    float x = VirtualInput::GetAxis(VirtualInput::kMouseX);
    float y = VirtualInput::GetAxis(VirtualInput::kMouseY);

    m_LookAngle += x * m_TurnSpeed;
    m_TransformTargetRot = Euler(0, m_LookAngle, 0);

    float pitch;
    // With auto return the axis sets the pitch directly: at m_TiltMin 20, y = 0.5 gives -10, and y
    // = 0 gives level. Otherwise the pitch accumulates, and the upper limit is raised to at least
    // -m_TiltMin because std::clamp needs ordered bounds.
    if (m_VerticalAutoReturn)
        pitch = y > 0 ? -m_TiltMin * std::min(y, 1.0f) : m_TiltMax * std::min(-y, 1.0f);
    else
        pitch =
            std::clamp(m_TiltAngle - y * m_TurnSpeed, -m_TiltMin, std::max(m_TiltMax, -m_TiltMin));
    m_TiltAngle = pitch;
    m_PivotTargetRot = Euler(pitch, m_PivotEulers.y, m_PivotEulers.z);

    Transform& rig = transform();
    Transform* pivot = Pivot();
    if (m_TurnSmoothing > 0) {
        float fraction = m_TurnSmoothing * Time::deltaTime();
        if (pivot)
            pivot->SetLocalRotation(Slerp(pivot->localRotation(), m_PivotTargetRot, fraction));
        rig.SetLocalRotation(Slerp(rig.localRotation(), m_TransformTargetRot, fraction));
    } else {
        if (pivot) pivot->SetLocalRotation(m_PivotTargetRot);
        rig.SetLocalRotation(m_TransformTargetRot);
    }
}

void SimpleFreeLookCam::FollowTarget(float deltaTime) {
    Transform* target = Target();
    if (!target) return;
    Transform& rig = transform();
    // The fraction is capped at 1: at rate 12, a step longer than 1/12 second would otherwise
    // overshoot the target.
    rig.SetPosition(glm::mix(rig.position(), target->position(), Clamp01(m_MoveSpeed * deltaTime)));
}

}  // namespace dash
