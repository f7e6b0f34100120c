// Frees a chaser that has hardly moved for some seconds.
//
// Once a second it measures how far the chaser moved since the last check.
// Less than 3 units counts as slow and adds 1 s to stayTime (3 units or more
// resets it). From the third slow check on, a chaser held at a navigation
// link is asked to jump; from the sixth on, a chaser on the mesh either has
// its agent switched off (the driver switches it on again, which re-seats it
// and drops its path) or is asked to jump, with equal chances.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class HunterAILeg;

class HunterStackChecker : public Component {
public:
    float stayTime = 0;                 ///< length of the slow spell, seconds
    float movingDistance = 0;           ///< distance moved during the last check interval
    float movingDistanceThreshold = 3;  ///< units per interval below which the chaser is slow

    void Start() override;
    void Update() override;

private:
    void CheckStayInSamePosition();

    Vector3 previousPosition{0, 0, 0};
    float elappsedTime = 0;
    float intervalTime = 1;
    HunterAILeg* aiLeg = nullptr;
};

}  // namespace dash
