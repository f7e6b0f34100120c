/*
 * Draws once at start whether the chaser turns red; a missing body or agent skips only its own
 * part of the change.
 */
#include "game/chasers/KyleRed.h"

#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"

namespace dash {

void KyleRed::Start() {
    if (Random::Range(0, 100) < 20) BecomeRed();
}

void KyleRed::BecomeRed() {
    red_ = true;
    if (MeshRenderer* body = kyleRenderer.Get()) body->material = materialRed;
    if (auto* agent = gameObject().GetComponent<NavMeshAgent>()) agent->speed = kRedSpeed;
}

}  // namespace dash
