/*
 * Passes each contact through a chain of early returns and calls Lose only when none of them
 * applies. The motor and the power-up are read from the same object.
 */
#include "game/player/PlayerCaught.h"

#include "engine/physics/Physics.h"
#include "game/match/GameController.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/PlayerPowerUp.h"

namespace dash {

void PlayerCaught::Start() {
    character = gameObject().GetComponent<PlayerCharacter>();
}

void PlayerCaught::Check(const Collision& collision) {
    GameController* game = GameController::instance.Get();
    if (!game || !game->isPlaying) return;
    if (isNonCaughtTime) return;
    if (!collision.collider || !collision.collider->CompareTag("Hunter")) return;
    const PlayerCharacter* motor = character.Get();
    if (!motor || !motor->onGround) return;
    const PlayerPowerUp* powerUp = gameObject().GetComponent<PlayerPowerUp>();
    if (!powerUp || powerUp->isPowerUp) return;
    game->Lose();
}

Sequence PlayerCaught::InNonCaughtTime() {
    // The flag spans the wait, so contacts in that time return early in Check.
    isNonCaughtTime = true;
    co_await WaitForSeconds(kNonCaughtSeconds);
    isNonCaughtTime = false;
}

}  // namespace dash
