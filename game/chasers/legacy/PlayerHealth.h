// The older health model of the runner: health drains by 1 per second while
// the match runs and by a further 10 per second while the runner touches an
// object tagged "Ground". Health never rises above its start (100) and is
// shown on the HUD's life slider; the first change that takes it below 0
// fires the runner's "Death" trigger, once. ChangeHealth applies only while
// the recorded weapon owner is "Saurus".
#pragma once

#include <string>

#include "engine/core/GameObject.h"

namespace dash {

class Animator;

class PlayerHealth : public Component {
public:
    void Start() override;
    void Update() override;
    void OnCollisionStay(const Collision& collision) override;

    /// Records who holds a weapon against the runner, unless it is dead.
    void WeaponOwner(const std::string& owner);
    /// Applies `amount` only while the weapon owner is "Saurus".
    void ChangeHealth(float amount);

    float health() const { return currentHealth; }
    bool dead() const { return isDead; }

private:
    void ChangeHealthInside(float amount);

    float currentHealth = 100;
    float maxHealth = 100;
    std::string weaponOwner;
    bool isDead = false;
    Animator* anim = nullptr;
};

}  // namespace dash
