// The older navigation driver: HunterAILeg's steps for the older motor
// KyleLeg, with a designer-set target, and the jump sound played here, when a
// jump request is consumed, instead of by the motor at take-off.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"

namespace dash {

class KyleLeg;
class NavMeshAgent;

class KyleAILeg : public Component {
public:
    Handle<GameObject> target;  ///< where to walk
    bool jump = false;          ///< one-shot jump request; cleared when consumed
    ClipRef clipJump;           ///< played when a jump request is consumed

    int ExecutionOrder() const override { return -1; }
    void Start() override;
    void Update() override;

    void SetTarget(GameObject* newTarget) { target = newTarget; }
    NavMeshAgent* agent() const { return agent_; }
    KyleLeg* character() const { return character_; }

private:
    NavMeshAgent* agent_ = nullptr;
    KyleLeg* character_ = nullptr;
    AudioSource* audioSource = nullptr;
};

}  // namespace dash
