/*
 * Adds a take-off sound to the shared motor and records the ground-ray length it starts with.
 */
#include "game/chasers/HunterLeg.h"

namespace dash {

void HunterLeg::Awake() {
    FindCompanions();
    audioSource = gameObject().GetComponent<AudioSource>();
}

void HunterLeg::Start() {
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

void HunterLeg::OnTakeOff() {
    if (audioSource) audioSource->PlayOneShot(seJump);
}

}  // namespace dash
