// Capture: a chaser's touch ends the run as lost. Every physics step of a
// contact (its start and each step it lasts) checks, in this order: the
// match is in play, the grace switch isNonCaughtTime is off, the touching
// collider itself is tagged "Hunter" (a tagged chaser's untagged child
// collider does not catch), the motor reports ground, and the runner has a
// power-up component that is not powered up. A runner without one is never
// caught. So a contact that began in the air, or during a power-up, catches
// at the first step it lasts after the landing or the power-up's end.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class PlayerCharacter;

class PlayerCaught : public Component {
public:
    static constexpr float kNonCaughtSeconds = 2;

    bool isNonCaughtTime = false;  ///< while true, no contact catches

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override { Check(collision); }
    void OnCollisionStay(const Collision& collision) override { Check(collision); }

    /// kNonCaughtSeconds of grace; nothing in the game starts it yet.
    Sequence InNonCaughtTime();

private:
    void Check(const Collision& collision);

    Handle<PlayerCharacter> character;
};

}  // namespace dash
