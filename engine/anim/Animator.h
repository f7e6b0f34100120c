// Animator: plays an AnimatorController on its object.
//
// It holds named float, bool and trigger parameters (with damping), runs the
// controller's state machine on its base layer, advances the current state's
// normalised time, fires the clips' animation events as messages by name,
// works out the root motion of each update and yields a humanoid pose. The
// AnimatorSystem advances every enabled Animator in the frame's animation
// step, then calls OnAnimatorMove and OnAnimatorIK(0) on the started, enabled
// components of its object.
//
//   auto* anim = runner->AddComponent<Animator>();
//   anim->SetController(RunnerController());
//   anim->SetFloat("Forward", 1, 0.1f, dt);
//   if (anim->GetCurrentAnimatorStateInfo(0).IsName("Grounded")) ...
//
// Rules worth knowing:
//  - Without a controller it is a parameter store: names read as 0 / false
//    until set, and nothing plays. Names the controller does not declare are
//    added on first set, with the type of that set.
//  - A parameter keeps the type it has: setting or reading it as another
//    type is logged once per parameter and does nothing (reads give 0 / false).
//  - A float set to NaN or infinity (or damped into one) keeps its previous
//    value; the first such set of each parameter is logged.
//  - The animator never moves its transform itself: the root motion is
//    reported (deltaPosition, deltaRotation, rootRotation) for an
//    OnAnimatorMove to apply. With applyRootMotion off it is zero.
//  - Parameter lookups compare names without allocating.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Pose.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace dash {

/// The state an Animator's layer is in (valid while its controller stays).
struct AnimatorStateInfo {
    std::string_view name;     ///< empty when nothing plays
    float normalizedTime = 0;  ///< cycles since the state began: 0.5 halfway through the first
    float length = 0;          ///< seconds of one cycle at speed 1 (blended)
    bool loop = true;
    /// True for the state's own name or its full path ("Base Layer.Grounded").
    bool IsName(std::string_view stateName) const;
};

class Animator : public Component {
public:
    static constexpr std::string_view kBaseLayerName = "Base Layer";

    float speed = 1;               ///< playback speed; scales time and root motion [Limit: >= 0]
    bool applyRootMotion = false;  ///< off: the root motion of an update is zero

    /// Plays `controller` from its default state; its parameters take their
    /// defaults (values set before keep theirs when the type matches).
    void SetController(AnimatorControllerRef controller);
    const AnimatorControllerRef& runtimeAnimatorController() const { return controller_; }

    // ---- Parameters -------------------------------------------------------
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

    // ---- State --------------------------------------------------------------
    /// Layer 0 is the only layer; any other reads as nothing playing.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// Jumps to a state of the base layer; an unknown name is logged and ignored.
    void Play(std::string_view stateName, float normalizedTime = 0);

    // ---- Root motion of the last update -----------------------------------------
    /// World-space displacement of the root.
    const Vector3& deltaPosition() const { return deltaPosition_; }
    /// Turn of the root about its own up axis.
    const Quaternion& deltaRotation() const { return deltaRotation_; }
    /// Where the root would be with the last update's motion applied.
    Vector3 rootPosition() const { return transform().position() + deltaPosition_; }
    Quaternion rootRotation() const { return transform().rotation() * deltaRotation_; }

    // ---- Look-at (used by the pose) ----------------------------------------------
    /// `weight` scales the others; body and head weights are clamped to 0..1 where used.
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1,
                         float eyesWeight = 0, float clampWeight = 0.5f);
    void SetLookAtPosition(const Vector3& worldPosition) { lookAtPosition_ = worldPosition; }
    float lookAtWeight() const { return lookWeight_; }
    const Vector3& lookAtPosition() const { return lookAtPosition_; }

    /// The humanoid pose at the current state and time, with the look-at applied.
    HumanPose GetPose() const;

    /// Advances the state machine, time, events and root motion by `dt`
    /// seconds (the AnimatorSystem calls it; tests may drive it directly).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float value = 0;
        float velocity = 0;            // of the damping spring
        int fireCount = 0;             // triggers
        mutable bool warned = false;   // a type clash was logged
        bool warnedNonFinite = false;  // a NaN or infinite value was refused and logged
    };
    struct Blend {
        int clips[2] = {-1, -1};  // indices into the motion's clip list
        float weights[2] = {0, 0};
        const std::vector<BlendClip>* list = nullptr;
    };

    int Find(std::string_view name) const;
    /// The parameter of `name` and `type`, added when missing; null on a type clash.
    Parameter* Writable(std::string_view name, AnimatorParameterType type);
    const Parameter* Readable(std::string_view name, AnimatorParameterType type) const;
    void WarnType(const Parameter& p, AnimatorParameterType wanted) const;
    /// Stores a float's value and damping velocity; refuses (and logs once) a
    /// value or velocity that is not finite.
    void Store(Parameter& p, float value, float velocity);
    float Value(int index) const { return index < 0 ? 0 : parameters_[index].value; }

    bool ConditionsHold(const AnimatorController::Transition& t) const;
    void TryTransition();
    void EnterState(int state, float normalizedTime);
    Blend CurrentBlend() const;
    void FireEvents(const AnimationClipDef& clip, double from, double to);

    AnimatorControllerRef controller_;
    std::vector<Parameter> parameters_;  // the controller's first, in its order
    int state_ = -1;
    double normalizedTime_ = 0;  // a double: long runs keep the cycle's phase exact
    Vector3 deltaPosition_{0, 0, 0};
    Quaternion deltaRotation_ = kIdentity;
    float lookWeight_ = 0, lookBodyWeight_ = 0, lookHeadWeight_ = 1;
    Vector3 lookAtPosition_{0, 0, 0};
};

/// Advances every enabled Animator in the animation step, then calls the
/// animation hooks of its object's components.
class AnimatorSystem : public EngineSystem {
public:
    void AnimationStep(float dt) override;
    void Register(Animator& animator);
    void Unregister(Animator& animator);
    int animatorCount() const;

private:
    std::vector<Animator*> animators_;  // null where one left during a step
    bool stepping_ = false;
    bool holes_ = false;
};

}  // namespace dash
