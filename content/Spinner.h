// Turns its object about its own up axis and lets it bob: the crystals'
// gems. It moves only its own object, so put it on a child without a body.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class Spinner : public Component {
public:
    float degreesPerSecond = 90;
    float bobHeight = 0.08f;  ///< units up and down from where it started
    float bobSeconds = 1.6f;  ///< one bob, up and down

    void Start() override;
    void Update() override;

private:
    Vector3 rest_{0, 0, 0};
    float angle_ = 0;
    float time_ = 0;
};

}  // namespace dash
