// The score rate: each frame of play the runner earns points by where it is.
// On ground or road (a surface tagged "Ground" or "Road" right under the
// feet) 1000 per second, on anything else (roofs) 300, in the air 10, and 2
// while it stands nearly still (squared speed 0.1 or less) wherever it is.
// The motor's ground flag decides between the air and standing; a short ray
// down from the feet decides the kind of surface.
#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"

namespace dash {

class PlayerCharacter;
class Rigidbody;

class PlayerStatistics : public Component {
public:
    enum class Status : int32_t { OnGround = 0, OnBuilding = 1, InAir = 2 };

    /// Points per second by Status, and while nearly still.
    static constexpr float kRates[] = {1000, 300, 10};
    static constexpr float kStillRate = 2;
    /// Squared speed (units^2/s^2) at or below which the runner counts as still.
    static constexpr float kStillSqrSpeed = 0.1f;
    /// The surface ray starts this far above the feet and reaches 0.01 below them.
    static constexpr float kRayLift = 0.1f;
    static constexpr float kRayLength = 0.11f;

    float timeOnGround = 0;            ///< seconds of play with status OnGround
    float timeOnBuilding = 0;          ///< seconds of play with status OnBuilding
    float timeInAir = 0;               ///< seconds of play with status InAir
    Status status = Status::OnGround;  ///< found in the latest frame of play

    void Start() override;
    void Update() override;

    /// Points per second for a status at a squared speed.
    static float Rate(Status s, float sqrSpeed);

private:
    Status Classify() const;

    Handle<PlayerCharacter> character;
    Handle<Rigidbody> rbody;
};

}  // namespace dash
