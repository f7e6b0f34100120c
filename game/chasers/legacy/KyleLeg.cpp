/*
 * Sets up the older motor and converts the animation's displacement into a body velocity.
 */
#include "game/chasers/legacy/KyleLeg.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace dash {

void KyleLeg::Start() {
    FindCompanions();
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

void KyleLeg::OnAnimatorMove() {
    const float dt = Time::deltaTime();
    // The dt test also protects the division below: 0.1 units in 0.02 s give 5 units per second.
    if (!m_IsGrounded || dt <= 0 || !m_Rigidbody || !m_Animator) return;
    const Vector3 v = m_Animator->deltaPosition() * m_MoveSpeedMultiplier / dt;
    m_Rigidbody->SetVelocity({v.x, m_Rigidbody->velocity().y, v.z});
}

}  // namespace dash
