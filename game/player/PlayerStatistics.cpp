/*
 * Sorts each frame of play into one surface state, adds the frame's time to that state's total and
 * scores it at the matching rate. Classify casts its ray only when the motor reports ground.
 */
#include "game/player/PlayerStatistics.h"

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/match/GameController.h"
#include "game/player/PlayerCharacter.h"

namespace dash {

float PlayerStatistics::Rate(Status s, float sqrSpeed) {
    // The enum value indexes kRates, so the two orders must match. On a roof, a 0.02 s frame
    // scores 300 * 0.02 = 6 when moving and 0.04 when still.
    return sqrSpeed <= kStillSqrSpeed ? kStillRate : kRates[static_cast<int>(s)];
}

void PlayerStatistics::Start() {
    character = gameObject().GetComponent<PlayerCharacter>();
    rbody = gameObject().GetComponent<Rigidbody>();
    timeOnGround = timeOnBuilding = timeInAir = 0;
}

PlayerStatistics::Status PlayerStatistics::Classify() const {
    const PlayerCharacter* motor = character.Get();
    if (!motor || !motor->onGround) return Status::InAir;
    RaycastHit hit;
    const Vector3 from = transform().position() + vec3::up * kRayLift;
    // A ray that hits nothing also counts as a building.
    const bool onMap = Physics::Raycast(from, -vec3::up, hit, kRayLength) && hit.collider &&
                       (hit.collider->CompareTag("Ground") || hit.collider->CompareTag("Road"));
    return onMap ? Status::OnGround : Status::OnBuilding;
}

void PlayerStatistics::Update() {
    GameController* game = GameController::instance.Get();
    if (!game || !game->isPlaying) return;
    const float dt = Time::deltaTime();
    status = Classify();
    switch (status) {
        case Status::OnGround:
            timeOnGround += dt;
            break;
        case Status::OnBuilding:
            timeOnBuilding += dt;
            break;
        case Status::InAir:
            timeInAir += dt;
            break;
    }
    const Rigidbody* body = rbody.Get();
    // Vertical speed is included, so a fast fall is not still; without a body the still rate
    // applies.
    const float sqrSpeed = body ? SqrMagnitude(body->velocity()) : 0;
    game->AddScore(dt * Rate(status, sqrSpeed));
}

}  // namespace dash
