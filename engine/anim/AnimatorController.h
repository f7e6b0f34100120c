// Animator controllers: the state machine an Animator plays, as plain data.
//
// A definition lists the parameters (with defaults), the states of the base
// layer (each plays a motion: procedural clips blended by a parameter) and
// the transitions between them (conditions on parameters, optionally an exit
// time). AnimatorController::Create checks a definition once and resolves
// its names; every Animator that plays it shares the result.
//
//   AnimatorControllerDef def;
//   def.name = "Door";
//   def.parameters = {{"Open", AnimatorParameterType::Bool}};
//   def.states = {{"Closed", {}}, {"Opened", {}}};
//   def.transitions = {{"Closed", "Opened", {{ConditionMode::If, "Open"}}}};
//   animator->SetController(AnimatorController::Create(std::move(def)));
//
// Rules worth knowing:
//  - Transitions are tried in the order listed; the first whose conditions
//    all hold fires, at most one per update, and the new state starts at
//    normalised time 0. A trigger named in a fired transition is consumed.
//  - A transition with an empty `from` leaves any state but its own target.
//  - Faults in a definition (unknown states or parameters, a condition that
//    does not fit its parameter's type) are logged once at Create and the
//    faulty transition is left out; the rest of the controller works.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Pose.h"
#include "engine/core/GameObject.h"

namespace dash {

enum class AnimatorParameterType { Float, Bool, Trigger };

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  ///< floats; bools are true when non-zero; triggers start unset
};

enum class ConditionMode {
    If,       ///< a bool is true, or a trigger is set (and is consumed when the transition fires)
    IfNot,    ///< a bool is false
    Greater,  ///< a float is greater than the threshold
    Less,     ///< a float is less than the threshold
};

struct AnimatorConditionDef {
    ConditionMode mode = ConditionMode::If;
    std::string parameter;
    float threshold = 0;  ///< Greater and Less only
};

struct AnimatorTransitionDef {
    std::string from;  ///< source state; empty: any state but `to`
    std::string to;
    std::vector<AnimatorConditionDef> conditions;  ///< all must hold (none: always)
    /// When >= 0, the transition also waits until the source state's
    /// normalised time reaches this (1 = the end of its first cycle).
    float exitTime = -1;
};

/// A call made by name at a point of a clip's cycle: the Animator sends
/// `function` as a message to its object (GameObject::SendMessage).
struct AnimationEventDef {
    float time = 0;  ///< point of the cycle, 0..1 (normalised)
    std::string function;
    MessageArg arg;
};

/// A procedural clip: how long one cycle lasts, how far the root travels
/// and what the body does over the cycle.
struct AnimationClipDef {
    std::string name;
    float length = 1;     ///< seconds per cycle at speed 1 [Limit: > 0]
    bool loop = true;     ///< else the pose holds its last point after one cycle
    float rootSpeed = 0;  ///< units per second the root moves along its forward axis
    ClipPose pose;
    std::vector<AnimationEventDef> events;
};

/// A clip placed on the blend axis.
struct BlendClip {
    float threshold = 0;
    AnimationClipDef clip;
};

/// What a state plays: its clips blended by one float parameter (piecewise
/// linear between neighbouring thresholds, clamped at the ends), all on one
/// shared cycle so their feet stay in step. A bool can switch to a second set
/// of clips (crouching), a float can turn the root, another can mirror the
/// pose left for right.
struct MotionDef {
    std::string blendParameter;  ///< float; empty: the first clip alone
    std::vector<BlendClip> clips;
    std::string altBool;  ///< while this bool is true, `altClips` play (when there are any)
    std::vector<BlendClip> altClips;
    std::string turnParameter;       ///< float, clamped to -1..1
    float turnDegreesPerSecond = 0;  ///< root turn at a turn value of 1 (positive turns right)
    std::string mirrorParameter;     ///< float; a negative value mirrors the pose
};

struct AnimatorStateDef {
    std::string name;
    MotionDef motion;  ///< no clips: a still, one-second cycle with no root motion
    float speed = 1;   ///< playback speed of this state, times the Animator's
};

struct AnimatorControllerDef {
    std::string name;
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorStateDef> states;  ///< the base layer
    std::string defaultState;              ///< empty: the first state
    std::vector<AnimatorTransitionDef> transitions;
};

class AnimatorController;
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

/// A checked definition with its names resolved to indices. Parameter i of
/// the definition is parameter i of every Animator that plays it.
class AnimatorController {
public:
    struct Condition {
        ConditionMode mode;
        int parameter;
        float threshold;
    };
    struct Transition {
        int from;  ///< -1: any state but `to`
        int to;
        std::vector<Condition> conditions;
        float exitTime;
    };
    struct Motion {
        int blendParameter = -1;
        int altBool = -1;
        int turnParameter = -1;
        int mirrorParameter = -1;
    };

    /// Checks `def` (see the rules above); never fails.
    static AnimatorControllerRef Create(AnimatorControllerDef def);

    const AnimatorControllerDef& definition() const { return def_; }
    const std::string& name() const { return def_.name; }
    int stateCount() const { return static_cast<int>(def_.states.size()); }
    const AnimatorStateDef& state(int index) const { return def_.states[index]; }
    const Motion& motion(int state) const { return motions_[state]; }
    int defaultState() const { return defaultState_; }
    const std::vector<Transition>& transitions() const { return transitions_; }
    /// -1 when there is none of that name.
    int StateIndex(std::string_view name) const;
    int ParameterIndex(std::string_view name) const;

private:
    AnimatorController() = default;
    AnimatorControllerDef def_;
    std::vector<Motion> motions_;
    std::vector<Transition> transitions_;
    int defaultState_ = -1;
};

}  // namespace dash
