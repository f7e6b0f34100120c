/*
 * Start records the resting position and Update places the object relative to it, so repeated
 * bobbing never adds up to a drift.
 */
#include "content/Spinner.h"

#include <cmath>

#include "engine/core/Time.h"

namespace dash {

void Spinner::Start() {
    rest_ = transform().localPosition();
}

void Spinner::Update() {
    const float dt = Time::deltaTime();
    angle_ = std::fmod(angle_ + degreesPerSecond * dt, 360.0f);
    // Without a bob period the clock wraps at 1 second, because fmod by zero gives NaN.
    time_ = std::fmod(time_ + dt, bobSeconds > 0 ? bobSeconds : 1.0f);
    transform().SetLocalRotation(AngleAxis(angle_, vec3::up));
    // At 0.4 of 1.6 seconds the sine peaks at 1, a full `bobHeight` up.
    const float bob = bobSeconds > 0 ? std::sin(time_ / bobSeconds * 6.2831853f) : 0;
    transform().SetLocalPosition(rest_ + Vector3(0, bobHeight * bob, 0));
}

}  // namespace dash
