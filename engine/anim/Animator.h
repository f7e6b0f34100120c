// Animator: named float, bool and trigger parameters with damping.
//
// This is the parameter store the game drives; the state machine, clips,
// root motion and look-at grow on it. Unknown names read as 0 / false and
// are not errors.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace dash {

class Animator : public Component {
public:
    float speed = 1;  ///< playback speed
    bool applyRootMotion = false;

    void SetFloat(std::string_view name, float value);
    /// Moves toward `value` with a critically damped spring of `dampTime` s.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// True while the trigger is set and not yet consumed by a transition.
    bool IsTriggerSet(std::string_view name) const;
    /// How often the trigger has been fired since creation.
    int TriggerCount(std::string_view name) const;

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, float, std::less<>> floatVelocity_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, bool, std::less<>> triggers_;
    std::map<std::string, int, std::less<>> triggerCounts_;
};

}  // namespace dash
