/*
 * Runs the runner's health as a countdown during a match. Time, ground contact and weapon hits all
 * pass through ChangeHealthInside, which applies the cap, updates the display and triggers death.
 */
#include "game/chasers/legacy/PlayerHealth.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/match/CanvasController.h"
#include "game/match/GameController.h"

namespace dash {

namespace {
bool MatchRunning() {
    const GameController* gc = GameController::instance.Get();
    return gc && gc->isPlaying;
}
}  // namespace

void PlayerHealth::Start() {
    anim = gameObject().GetComponent<Animator>();
    isDead = false;
    // The starting health becomes the cap, so healing cannot exceed it: 95 plus 10 with a start of
    // 100 gives 100.
    maxHealth = currentHealth;
}

void PlayerHealth::Update() {
    if (MatchRunning()) ChangeHealthInside(-Time::deltaTime());
}

void PlayerHealth::OnCollisionStay(const Collision& collision) {
    // This drain of 10 per second comes on top of the 1 per second in Update.
    if (collision.gameObject && collision.gameObject->CompareTag("Ground"))
        ChangeHealthInside(-10 * Time::deltaTime());
}

void PlayerHealth::WeaponOwner(const std::string& owner) {
    if (!isDead) weaponOwner = owner;
}

void PlayerHealth::ChangeHealth(float amount) {
    // The amount counts only after WeaponOwner has recorded this name.
    if (weaponOwner == "Saurus") ChangeHealthInside(amount);
}

void PlayerHealth::ChangeHealthInside(float amount) {
    if (!MatchRunning()) return;
    currentHealth = std::min(currentHealth + amount, maxHealth);
    if (CanvasController* hud = CanvasController::instance.Get()) hud->ShowLife(currentHealth);
    // Exactly zero is still alive, and isDead keeps the animation from being triggered again as
    // health falls further.
    if (currentHealth < 0 && !isDead) {
        isDead = true;
        if (anim) anim->SetTrigger("Death");
    }
}

}  // namespace dash
