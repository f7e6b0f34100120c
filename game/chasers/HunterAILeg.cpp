/*
 * Couples path finding to the body: the agent supplies a velocity, the motor applies it, and the
 * agent is switched off and on around jumps.
 */
#include "game/chasers/HunterAILeg.h"

#include "engine/nav/NavMeshAgent.h"
#include "game/chasers/HunterLeg.h"

namespace dash {

void HunterAILeg::Start() {
    agent_ = gameObject().GetComponent<NavMeshAgent>();
    character_ = gameObject().GetComponent<HunterLeg>();
    // The motor turns the body; the agent only carries it along its path.
    if (agent_) {
        agent_->updateRotation = false;
        agent_->updatePosition = true;
    }
    jump = false;
}

void HunterAILeg::Update() {
    if (!agent_ || !character_) return;
    if (GameObject* t = target.Get()) {
        if (agent_->enabled() && agent_->isOnNavMesh())
            agent_->SetDestination(t->transform().position());
        // A disabled agent has no usable velocity, so the motor gets zero but still receives the
        // jump request.
        character_->Move(agent_->enabled() ? agent_->desiredVelocity() : vec3::zero, false, jump);
        if (jump) {
            agent_->SetEnabled(false);
            jump = false;
        }
    } else {
        character_->Move(vec3::zero, false, false);
        agent_->SetEnabled(false);
    }
    // Runs after both switch-offs above, so a motor that still reads grounded gets its agent back
    // in the same frame.
    if (character_->m_IsGrounded) agent_->SetEnabled(true);
}

}  // namespace dash
