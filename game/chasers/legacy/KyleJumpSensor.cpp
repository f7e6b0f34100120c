/*
 * Turns a trigger contact into a jump request, which the driver finds in its own update.
 */
#include "game/chasers/legacy/KyleJumpSensor.h"

#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "game/chasers/legacy/KyleAILeg.h"

namespace dash {

void KyleJumpSensor::Start() {
    aiLeg = gameObject().GetComponentInParent<KyleAILeg>();
    objPlayer = FindWithTag("Player");
}

void KyleJumpSensor::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Player") || other.CompareTag("Kyle")) return;
    GameObject* runner = objPlayer.Get();
    // A missing runner ends here too, and a runner only 0.05 higher is treated as level.
    if (!runner || runner->transform().position().y - transform().position().y < 0.1f) return;
    if (aiLeg) aiLeg->jump = true;
}

}  // namespace dash
