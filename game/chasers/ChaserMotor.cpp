/*
 * Turns a desired velocity into body rotation, jumps, extra airborne gravity and animator
 * parameters. Move depends on its order: the ground check supplies the normal and m_IsGrounded for
 * the steps after it, and the animator comes last so that it sees a take-off made in the same
 * call. FindCompanions has to run first, since Move returns at once without a body and an
 * animator.
 */
#include "game/chasers/ChaserMotor.h"

#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace dash {

void ChaserMotor::FindCompanions() {
    m_Animator = gameObject().GetComponent<Animator>();
    m_Rigidbody = gameObject().GetComponent<Rigidbody>();
    // The body stays upright; only the motor turns it.
    if (m_Rigidbody) m_Rigidbody->constraints = Rigidbody::FreezeRotation;
}

void ChaserMotor::Move(Vector3 move, bool crouch, bool jump) {
    if (!m_Rigidbody || !m_Animator) return;
    if (SqrMagnitude(move) > 1) move = Normalized(move);
    Vector3 local = transform().InverseTransformDirection(move);
    CheckGroundStatus();
    // The ground normal is a world-space vector used as it is on the local move.
    const float normalSq = SqrMagnitude(m_GroundNormal);
    // Removes the part of the move along the normal: with normal (0, 1, 0), a local move (0.3,
    // 0.5, 0.8) becomes (0.3, 0, 0.8). The test avoids dividing by a vanishing normal.
    if (normalSq >= std::numeric_limits<float>::min())
        local -= m_GroundNormal * (glm::dot(local, m_GroundNormal) / normalSq);
    // Straight ahead gives 0 and directly right gives pi / 2, about 1.57.
    m_TurnAmount = std::atan2(local.x, local.z);
    m_ForwardAmount = local.z;
    ApplyExtraTurnRotation();
    if (m_IsGrounded)
        HandleGroundedMovement(crouch, jump);
    else
        HandleAirborneMovement();
    UpdateAnimator(local);
}

void ChaserMotor::CheckGroundStatus() {
    RaycastHit hit;
    // The ray starts 0.1 up, so a check distance of 0.3 reaches only 0.2 below the transform's
    // position.
    const Vector3 from = transform().position() + Vector3(0, 0.1f, 0);
    if (Physics::Raycast(from, -vec3::up, hit, m_GroundCheckDistance)) {
        m_GroundNormal = hit.normal;
        m_IsGrounded = true;
        m_Animator->applyRootMotion = true;
    } else {
        m_IsGrounded = false;
        m_GroundNormal = vec3::up;
        m_Animator->applyRootMotion = false;
    }
}

void ChaserMotor::ApplyExtraTurnRotation() {
    // Blends the two rates by forward amount: 0.5 gives 270 with the defaults, and a backward move
    // counts as 0. The turn amount scales the result, so the turn slows as the body lines up with
    // the move.
    const float turnSpeed = m_StationaryTurnSpeed +
                            (m_MovingTurnSpeed - m_StationaryTurnSpeed) * Clamp01(m_ForwardAmount);
    transform().RotateAroundUp(m_TurnAmount * turnSpeed * Time::deltaTime());
}

void ChaserMotor::HandleGroundedMovement(bool crouch, bool jump) {
    if (!jump || crouch || !m_Animator->GetCurrentAnimatorStateInfo(0).IsName("Grounded")) return;
    Vector3 v = m_Rigidbody->velocity();
    // The vertical speed is replaced, not added to, so each jump leaves at m_JumpPower.
    m_Rigidbody->SetVelocity({v.x, m_JumpPower, v.z});
    m_IsGrounded = false;
    m_Animator->applyRootMotion = false;
    // Shortens the ray so that the next check does not find the ground just left and cancel the
    // jump.
    m_GroundCheckDistance = 0.1f;
    OnTakeOff();
}

void ChaserMotor::HandleAirborneMovement() {
    const Vector3 gravity = Physics::gravity();
    // Only the excess over normal gravity is added, as the body is taken to receive that already:
    // a factor of 2 adds one more gravity.
    m_Rigidbody->AddForce(gravity * m_GravityMultiplier - gravity);
    // While rising, a ray of 0.01 from 0.1 up ends above the feet, so the chaser cannot land until
    // it starts to fall.
    m_GroundCheckDistance = m_Rigidbody->velocity().y < 0 ? m_OrigGroundCheckDistance : 0.01f;
}

void ChaserMotor::UpdateAnimator(const Vector3& move) {
    const float dt = Time::deltaTime();
    m_Animator->SetFloat("Forward", m_ForwardAmount, 0.1f, dt);
    m_Animator->SetFloat("Turn", m_TurnAmount, 0.1f, dt);
    m_Animator->SetBool("OnGround", m_IsGrounded);
    if (!m_IsGrounded) m_Animator->SetFloat("Jump", m_Rigidbody->velocity().y);
    const float cycle =
        m_Animator->GetCurrentAnimatorStateInfo(0).normalizedTime + m_RunCycleLegOffset;
    // Drops the completed loops: 3.4 plus an offset of 0.2 is 3.6, which leaves 0.6, the second
    // half of the cycle, and makes jumpLeg negative for a forward move.
    const float runCycle = cycle - std::floor(cycle);
    const float jumpLeg = (runCycle < k_Half ? 1 : -1) * m_ForwardAmount;
    if (m_IsGrounded) m_Animator->SetFloat("JumpLeg", jumpLeg);
    m_Animator->speed = m_IsGrounded && SqrMagnitude(move) > 0 ? m_AnimSpeedMultiplier : 1;
}

}  // namespace dash
