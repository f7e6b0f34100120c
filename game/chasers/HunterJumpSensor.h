// Makes the chaser jump at an obstacle in front of it while the runner is
// higher up (a wall, a stair, a roof edge). A short ray goes from half a unit
// above and ahead of the sensor, 14 degrees above its heading, 2 units long;
// when it meets anything but the runner or a chaser, the runner stands at
// least 0.1 higher and the 5-second cool-down is over, the driver is asked
// to jump with a take-off speed of 40 +- 20 %.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class Collider;
class HunterAILeg;

class HunterJumpSensor : public Component {
public:
    static constexpr float kRayLength = 2;

    void Start() override;
    void Update() override;

    bool canJump() const { return canJump_; }
    /// The ray as it is cast this frame (world space; direction not normalised).
    void SensorRay(Vector3& origin, Vector3& direction) const;

private:
    void CheckJump();
    void Jump(const Collider& hit);

    float defaultJumpPower = 40;
    float elappsedTime = 0;
    float jumpWaitTime = 5;
    bool canJump_ = false;
    HunterAILeg* aiLeg = nullptr;
    Handle<GameObject> objPlayer;
};

}  // namespace dash
