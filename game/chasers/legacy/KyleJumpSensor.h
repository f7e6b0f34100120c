// The older jump sensor: a trigger volume on the chaser (or a child of it).
// Anything but the runner or another older chaser (tag "Kyle") entering it
// makes the chaser jump, when the runner stands at least 0.1 higher than the
// sensor. No cool-down; the jump power is left as it is.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class KyleAILeg;

class KyleJumpSensor : public Component {
public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    KyleAILeg* aiLeg = nullptr;
    Handle<GameObject> objPlayer;
};

}  // namespace dash
