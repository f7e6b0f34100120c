#include "engine/anim/Animator.h"

namespace dash {

namespace {
template <class Map, class V>
V Read(const Map& m, std::string_view name, V fallback) {
    auto it = m.find(name);
    return it == m.end() ? fallback : it->second;
}
}  // namespace

void Animator::SetFloat(std::string_view name, float value) {
    floats_[std::string(name)] = value;
    floatVelocity_[std::string(name)] = 0;
}

void Animator::SetFloat(std::string_view name, float target, float dampTime, float deltaTime) {
    float current = GetFloat(name);
    if (dampTime <= 0 || deltaTime <= 0) {
        SetFloat(name, target);
        return;
    }
    // Critically damped smoothing toward the target.
    float& velocity = floatVelocity_[std::string(name)];
    float omega = 2.0f / dampTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    floats_[std::string(name)] = target + (change + temp) * e;
}

float Animator::GetFloat(std::string_view name) const {
    return Read(floats_, name, 0.0f);
}
void Animator::SetBool(std::string_view name, bool value) {
    bools_[std::string(name)] = value;
}
bool Animator::GetBool(std::string_view name) const {
    return Read(bools_, name, false);
}

void Animator::SetTrigger(std::string_view name) {
    triggers_[std::string(name)] = true;
    ++triggerCounts_[std::string(name)];
}

void Animator::ResetTrigger(std::string_view name) {
    triggers_[std::string(name)] = false;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    return Read(triggers_, name, false);
}
int Animator::TriggerCount(std::string_view name) const {
    return Read(triggerCounts_, name, 0);
}

}  // namespace dash
