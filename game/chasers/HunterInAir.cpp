/*
 * Watches the body while it is off the ground. The driver supplies the agent and the motor, and
 * the motor's grounded flag decides whether the push and the air timer act. The flags are
 * refreshed first, then the push is applied, then the time in the air is checked.
 */
#include "game/chasers/HunterInAir.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "game/chasers/HunterAILeg.h"
#include "game/chasers/HunterLeg.h"

namespace dash {

void HunterInAir::Start() {
    aiLeg = gameObject().GetComponent<HunterAILeg>();
    rbody = gameObject().GetComponent<Rigidbody>();
    if (aiLeg && aiLeg->agent()) aiLeg->agent()->autoTraverseOffMeshLink = false;
}

void HunterInAir::Update() {
    if (!aiLeg || !aiLeg->character() || !rbody) return;
    CheckFallDownOnOffMeshLink();
    MoveForwardInAir();
    CheckStackInAir();
}

void HunterInAir::CheckFallDownOnOffMeshLink() {
    const NavMeshAgent* agent = aiLeg->agent();
    // The link and mesh queries are made only on an active agent; otherwise both flags read false
    // and isFalldown cannot be set.
    const bool live = agent && agent->isActiveAndEnabled();
    isOnOffMeshLink = live && agent->isOnOffMeshLink();
    isOnMeshLink = live && agent->isOnNavMesh();
    isGrounded = aiLeg->character()->m_IsGrounded;
    isJump = aiLeg->jump;
    isFalldown = isOnOffMeshLink && !isOnMeshLink && !isGrounded;
    if (isFalldown) Log::Write("FallingDown");
}

void HunterInAir::MoveForwardInAir() {
    if (aiLeg->character()->m_IsGrounded) return;
    rbody->AddRelativeForce({0, 0, kAirPush});
    Vector3 v = rbody->velocity();
    const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
    if (horizontal > kMaxAirSpeed) {
        // Scaling x and z alike keeps the heading, and y is left to gravity: (3, -2, 4) has a
        // horizontal speed of 5, so the scale is 0.6 and the result (1.8, -2, 2.4).
        const float scale = kMaxAirSpeed / horizontal;
        rbody->SetVelocity({v.x * scale, v.y, v.z * scale});
    }
}

void HunterInAir::CheckStackInAir() {
    HunterLeg& leg = *aiLeg->character();
    if (leg.m_IsGrounded) {
        timeInAir = 0;
        return;
    }
    timeInAir += Time::deltaTime();
    // The timer is not reset here, so the long ray is set again each frame until the motor reads
    // grounded.
    if (timeInAir > kMaxAirTime) {
        Log::Write("Stack in air");
        leg.m_GroundCheckDistance = kRescueGroundCheck;
    }
}

}  // namespace dash
