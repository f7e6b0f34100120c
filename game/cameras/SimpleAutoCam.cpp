#include "game/cameras/SimpleAutoCam.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/Physics.h"

namespace dash {

namespace {
// The look-forward ends once the rig's forward is this close to the heading.
constexpr float kLookForwardDoneDot = 0.99f;
// With m_AutoReturn, the least turning fraction while the runner is slower
// than kAutoReturnBelowSpeed.
constexpr float kAutoReturnMinimum = 0.1f;
constexpr float kAutoReturnBelowSpeed = 0.5f;
}  // namespace

void SimpleAutoCam::Update() {
    // A fixed-step rig sees no physics step in some frames; a press made in
    // one of those is kept for the next step instead of being lost.
    if (VirtualInput::GetButtonDown(m_LookForwardButtonName) &&
        pressTakenFrame_ != Time::frameCount())
        pressPending_ = true;
}

void SimpleAutoCam::FollowTarget(float deltaTime) {
    Transform* target = Target();
    Rigidbody* body = TargetRigidbody();
    if (deltaTime <= 0 || !target || !body) return;

    const Vector3 targetForward = target->forward();
    const Vector3 targetVelocity = body->velocity();
    m_TransformTargetRotation = LookRotation(targetForward);
    m_TransformTurnAmount = m_TurnSpeed;
    m_PivotTurnAmount = m_TiltSpeed;

    TurnUpDown(targetVelocity);
    TurnLeftRight(targetForward, targetVelocity);
    LookForward(targetForward);
    LookFromFront(targetForward);

    Transform& rig = transform();
    rig.SetRotation(
        Slerp(rig.rotation(), m_TransformTargetRotation, m_TransformTurnAmount * deltaTime));
    if (Transform* pivot = Pivot())
        pivot->SetLocalRotation(
            Slerp(pivot->localRotation(), m_PivotTargetRotation, m_PivotTurnAmount * deltaTime));

    AdjustMoveSpeed(targetForward);
    rig.SetPosition(
        glm::mix(rig.position(), target->position(), Clamp01(m_TransformMoveAmount * deltaTime)));
}

void SimpleAutoCam::TurnUpDown(const Vector3& targetVelocity) {
    Transform* pivot = Pivot();
    if (m_UseTilt) {
        float pitch = std::clamp(m_TiltVelocityMultiplier * -targetVelocity.y, -m_TiltUpMax,
                                 std::max(m_TiltDownMax, -m_TiltUpMax));
        m_PivotTargetRotation = Euler(pitch, 0, 0);
    } else {
        m_PivotTargetRotation = pivot ? pivot->localRotation() : kIdentity;
    }
}

void SimpleAutoCam::TurnLeftRight(const Vector3& targetForward, const Vector3& targetVelocity) {
    float speed = std::min(glm::length(Vector3(targetVelocity.x, 0, targetVelocity.z)), 1.0f);
    float d = glm::dot(targetForward, transform().forward());
    float factor = d;
    switch (m_TurnDotType) {
        case TurnDotType::Standard:
            factor = d;
            break;
        case TurnDotType::Forward:
            factor = (d + 1) / 2;
            break;
        case TurnDotType::Side:
            factor = 1 - std::abs(d);
            break;
    }
    float c = speed * factor;
    if (speed < kAutoReturnBelowSpeed && m_AutoReturn) c = std::max(c, kAutoReturnMinimum);
    m_TransformTurnAmount = c * m_TurnSpeed;
}

void SimpleAutoCam::LookForward(const Vector3& targetForward) {
    // One press, one trigger: a frame with two physics steps takes it once.
    bool pressedNow = VirtualInput::GetButtonDown(m_LookForwardButtonName) &&
                      pressTakenFrame_ != Time::frameCount();
    m_LookForwardTrigger = pressedNow || pressPending_;
    if (m_LookForwardTrigger) pressTakenFrame_ = Time::frameCount();
    pressPending_ = false;
    if (m_LookForwardWhenStart) {
        m_LookForwardWhenStart = false;
        m_LookForwardTrigger = true;
    }
    if (m_LookForwardTrigger && !m_LookForward) {
        m_LookForwardTarget = targetForward;
        m_LookForwardTrigger = false;
        m_LookForward = true;
    }
    if (m_LookForward) {
        m_TransformTargetRotation = LookRotation(m_LookForwardTarget);
        m_TransformTurnAmount = m_LookForwardSpeed;
        // This step still turns; the next one is back to the turning rule.
        if (glm::dot(m_LookForwardTarget, transform().forward()) > kLookForwardDoneDot)
            m_LookForward = false;
    }
}

void SimpleAutoCam::LookFromFront(const Vector3& targetForward) {
    if (!m_LookFromFront) return;
    m_TransformTargetRotation = LookRotation(-targetForward);
    m_TransformTurnAmount = m_TurnSpeed;
}

void SimpleAutoCam::AdjustMoveSpeed(const Vector3& targetForward) {
    float d = glm::dot(targetForward, transform().forward());
    m_TransformMoveAmount = std::max(m_MoveSpeed, m_MoveBackSpeed * (1 - (d + 1) / 2));
}

}  // namespace dash
