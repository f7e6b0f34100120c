// The chaser's navigation driver: walks the navigation agent toward the
// brain's target and hands the agent's desired velocity to the motor.
//
// Each frame: with a target, the agent's destination is renewed (while it is
// enabled and on the mesh) and the motor moves with the desired velocity and
// the pending jump request; a consumed jump request switches the agent off.
// Without a target the motor stands still and the agent is switched off.
// Whenever the motor reads grounded at the end, the agent is switched on
// again, which re-attaches it to the mesh where the body stands.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class HunterLeg;
class NavMeshAgent;

class HunterAILeg : public Component {
public:
    Handle<GameObject> target;  ///< where to walk; set or cleared by the brain
    bool jump = false;          ///< one-shot jump request; cleared when consumed

    /// Before HunterInAir, which configures the agent found here.
    int ExecutionOrder() const override { return -1; }
    void Start() override;
    void Update() override;

    void SetTarget(GameObject* newTarget) { target = newTarget; }
    NavMeshAgent* agent() const { return agent_; }
    HunterLeg* character() const { return character_; }

private:
    NavMeshAgent* agent_ = nullptr;
    HunterLeg* character_ = nullptr;
};

}  // namespace dash
