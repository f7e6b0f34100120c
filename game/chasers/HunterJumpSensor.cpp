/*
 * Casts a ray each frame and turns a suitable hit into a jump request on the driver. The cool-down
 * is counted first, so a sensor that becomes ready can jump in the same frame.
 */
#include "game/chasers/HunterJumpSensor.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/chasers/HunterAILeg.h"
#include "game/chasers/HunterLeg.h"

namespace dash {

void HunterJumpSensor::Start() {
    aiLeg = gameObject().GetComponent<HunterAILeg>();
    objPlayer = FindWithTag("Player");
}

void HunterJumpSensor::Update() {
    // canJump_ starts false, so the first jump also has to wait out the full 5 seconds.
    if (!canJump_) {
        elappsedTime += Time::deltaTime();
        if (elappsedTime > jumpWaitTime) canJump_ = true;
    }
    CheckJump();
}

void HunterJumpSensor::SensorRay(Vector3& origin, Vector3& direction) const {
    const Transform& t = transform();
    origin = t.TransformPoint({0, 0.5f, 0.5f});
    direction = t.forward() * 2.0f + vec3::up * 0.5f;
}

void HunterJumpSensor::CheckJump() {
    Vector3 origin, direction;
    SensorRay(origin, direction);
    RaycastHit hit;
    if (Physics::Raycast(origin, direction, hit, kRayLength) && hit.collider) Jump(*hit.collider);
}

void HunterJumpSensor::Jump(const Collider& hit) {
    // The returns before the request leave canJump_ as it is, so a refused hit does not cost the
    // sensor its cool-down.
    if (hit.CompareTag("Player") || hit.CompareTag("Hunter") || !canJump_) return;
    GameObject* runner = objPlayer.Get();
    if (!runner || runner->transform().position().y - transform().position().y < 0.1f) return;
    // Start looks only on this object; a sensor placed on a child finds the driver further up
    // here.
    if (!aiLeg) aiLeg = gameObject().GetComponentInParent<HunterAILeg>();
    if (!aiLeg) return;
    // Drawn anew for each request, between 32 and 48, and set before the request so that the motor
    // has it at take-off.
    if (HunterLeg* leg = aiLeg->character())
        leg->m_JumpPower = defaultJumpPower * Random::Range(0.8f, 1.2f);
    aiLeg->jump = true;
    elappsedTime = 0;
    canJump_ = false;
}

}  // namespace dash
