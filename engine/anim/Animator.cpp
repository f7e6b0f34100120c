/*
 * Runs a state machine and turns it into clip events, root motion and a humanoid pose.
 * AnimationStep calls Advance on each registered animator, which tries one transition, moves the
 * normalised time on, records the root motion and sends the clip events last. The move and IK
 * hooks of the same object follow. GetPose is computed on request from the state, time, parameters
 * and look-at values held at that moment. Parameters live in one list whose first entries mirror
 * the controller's, because conditions and motions address it by index.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace dash {

namespace {

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

/// Bounds the cycles one update fires events for: a third of a second (the
/// frame cap) covers at most a few cycles of any clip a figure plays.
constexpr int kMaxEventCycles = 8;
/// Height of the head above the object's origin, where look-at aims from.
constexpr float kHeadHeight = 1.6f;

}  // namespace

// An info with an empty name means nothing plays, so it matches no query, not even an empty one.
bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    if (name.empty()) return false;
    if (stateName == name) return true;
    // "Base Layer.<name>"
    std::string_view layer = Animator::kBaseLayerName;
    // The length test comes first: it keeps the index of the dot in range and stops prefix and
    // suffix from overlapping. "Base Layer.Grounded" has 19 characters, which is 10 + 1 + 8.
    return stateName.size() == layer.size() + 1 + name.size() && stateName.starts_with(layer) &&
           stateName[layer.size()] == '.' && stateName.ends_with(name);
}

// ---- Parameters ------------------------------------------------------------------

int Animator::Find(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The flag is shared by reads and writes, so a parameter misused in both ways is still logged
// once. It is mutable because the const getters come through here too.
void Animator::WarnType(const Parameter& p, AnimatorParameterType wanted) const {
    if (p.warned) return;
    p.warned = true;
    Log::Info("Animator on '{}': parameter \"{}\" is a {}, not a {}; the call is ignored", name(),
              p.name, TypeName(p.type), TypeName(wanted));
}

// The pointer goes into parameters_ and holds only until the next parameter is added, so callers
// use it at once and do not keep it.
Animator::Parameter* Animator::Writable(std::string_view name, AnimatorParameterType type) {
    int i = Find(name);
    if (i < 0) {
        parameters_.push_back(Parameter{std::string(name), type});
        return &parameters_.back();
    }
    Parameter& p = parameters_[i];
    if (p.type != type) {
        WarnType(p, type);
        return nullptr;
    }
    return &p;
}

// Unlike Writable, a missing name is not added: asking for a parameter must not fix its type
// before the first set does.
const Animator::Parameter* Animator::Readable(std::string_view name,
                                              AnimatorParameterType type) const {
    int i = Find(name);
    if (i < 0) return nullptr;
    const Parameter& p = parameters_[i];
    if (p.type != type) {
        WarnType(p, type);
        return nullptr;
    }
    return &p;
}

// Value and velocity are stored together or not at all, so a refused step leaves the spring in its
// last consistent state.
void Animator::Store(Parameter& p, float value, float velocity) {
    if (std::isfinite(value) && std::isfinite(velocity)) {
        p.value = value;
        p.velocity = velocity;
        return;
    }
    // One NaN stored would stay for good: every blend and damping step after it
    // reads it. The previous value stands; logged once, not every frame.
    if (!p.warnedNonFinite) {
        p.warnedNonFinite = true;
        Log::Info("Animator on '{}': parameter \"{}\" was given {}; it keeps {}", name(), p.name,
                  value, p.value);
    }
}

void Animator::SetFloat(std::string_view name, float value) {
    // Zero velocity puts the spring at rest, so a damped call that follows does not carry on an
    // earlier movement.
    if (Parameter* p = Writable(name, AnimatorParameterType::Float)) Store(*p, value, 0);
}

void Animator::SetFloat(std::string_view name, float target, float dampTime, float deltaTime) {
    Parameter* p = Writable(name, AnimatorParameterType::Float);
    if (!p) return;
    // Without a damping time or a time step there is nothing to smooth. The target is taken at
    // once, which also keeps the division by dampTime below away from zero.
    if (dampTime <= 0 || deltaTime <= 0) {
        Store(*p, target, 0);
        return;
    }
    // Critically damped smoothing toward the target.
    float omega = 2.0f / dampTime;
    // The polynomial approximates exp(x), so e is the decay over this step. From value 0 at rest
    // to target 1, with dampTime 0.1 and deltaTime 0.05: omega is 20, x is 1, e is 1 / 2.715 =
    // 0.368, change and temp are both -1, and the new value is 1 - 2 * 0.368 = 0.263.
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = p->value - target;
    float temp = (p->velocity + omega * change) * deltaTime;
    Store(*p, target + (change + temp) * e, (p->velocity - omega * temp) * e);
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = Readable(name, AnimatorParameterType::Float);
    return p ? p->value : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* p = Writable(name, AnimatorParameterType::Bool)) p->value = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Readable(name, AnimatorParameterType::Bool);
    return p && p->value != 0;
}

// Setting a trigger that is still pending leaves one pending trigger but raises the count again,
// so TriggerCount sees calls that transitions cannot tell apart.
void Animator::SetTrigger(std::string_view name) {
    if (Parameter* p = Writable(name, AnimatorParameterType::Trigger)) {
        p->value = 1;
        ++p->fireCount;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = Writable(name, AnimatorParameterType::Trigger)) p->value = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Parameter* p = Readable(name, AnimatorParameterType::Trigger);
    return p && p->value != 0;
}

int Animator::TriggerCount(std::string_view name) const {
    const Parameter* p = Readable(name, AnimatorParameterType::Trigger);
    return p ? p->fireCount : 0;
}

// ---- Controller and states ---------------------------------------------------------

void Animator::SetController(AnimatorControllerRef controller) {
    controller_ = std::move(controller);
    state_ = -1;
    normalizedTime_ = 0;
    deltaPosition_ = vec3::zero;
    deltaRotation_ = kIdentity;
    if (!controller_) return;

    // The controller's parameters first, in its order, so that its resolved
    // indices address this list directly; values already set are kept.
    std::vector<Parameter> old = std::move(parameters_);
    parameters_.clear();
    for (const AnimatorParameterDef& def : controller_->definition().parameters) {
        Parameter p{def.name, def.type};
        p.value = def.type == AnimatorParameterType::Trigger ? 0.0f : def.defaultValue;
        // Bools are stored as exactly 0 or 1; a default of 5 becomes 1.
        if (def.type == AnimatorParameterType::Bool) p.value = p.value != 0 ? 1.0f : 0.0f;
        auto it = std::find_if(old.begin(), old.end(),
                               [&](const Parameter& o) { return o.name == def.name; });
        if (it != old.end()) {
            // A matching type moves the whole entry, so damping velocity, fire count, logged flags
            // and a pending trigger survive. On a clash the controller's type and default win. The
            // old entry is erased either way, which keeps names unique.
            if (it->type == def.type) p = std::move(*it);
            old.erase(it);
        }
        parameters_.push_back(std::move(p));
    }
    // Names the controller does not declare go behind its own, where they cannot shift the
    // resolved indices.
    for (Parameter& rest : old) parameters_.push_back(std::move(rest));
    // The default state is -1 for a controller without states; state_ then stays -1 and Advance
    // does nothing further.
    if (controller_->defaultState() >= 0) EnterState(controller_->defaultState(), 0);
}

// Conditions and exit times are not consulted, and playing the current state restarts it. The
// lookup takes the state's own name, not the "Base Layer." path that IsName also accepts.
void Animator::Play(std::string_view stateName, float normalizedTime) {
    int index = controller_ ? controller_->StateIndex(stateName) : -1;
    if (index < 0) {
        Log::Info("Animator on '{}': no state \"{}\" to play", name(), stateName);
        return;
    }
    EnterState(index, normalizedTime);
}

void Animator::EnterState(int state, float normalizedTime) {
    state_ = state;
    normalizedTime_ = normalizedTime;
}

// An empty condition list holds. Indices need no check here, because SetController put the
// controller's parameters at the front in the same order.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const AnimatorController::Condition& c : t.conditions) {
        float v = parameters_[c.parameter].value;
        switch (c.mode) {
            case ConditionMode::If:
                if (v == 0) return false;
                break;
            case ConditionMode::IfNot:
                if (v != 0) return false;
                break;
            case ConditionMode::Greater:
                // Both comparisons are strict, so a value equal to the threshold satisfies neither
                // Greater nor Less. Written as negations, they also fail when either side is NaN.
                if (!(v > c.threshold)) return false;
                break;
            case ConditionMode::Less:
                if (!(v < c.threshold)) return false;
                break;
        }
    }
    return true;
}

void Animator::TryTransition() {
    for (const AnimatorController::Transition& t : controller_->transitions()) {
        // An any-state transition skips its own target, or it would restart that state on every
        // update while its conditions hold. A transition that names the same state as source and
        // target is allowed and restarts it.
        if (t.from >= 0 ? t.from != state_ : t.to == state_) continue;
        if (t.exitTime >= 0 && normalizedTime_ < t.exitTime) continue;
        if (!ConditionsHold(t)) continue;
        // Triggers are cleared only once the whole transition is certain to fire. A trigger whose
        // transition is held back by another condition or by the exit time stays pending for a
        // later update.
        for (const AnimatorController::Condition& c : t.conditions)
            if (parameters_[c.parameter].type == AnimatorParameterType::Trigger)
                parameters_[c.parameter].value = 0;
        EnterState(t.to, 0);
        return;
    }
}

// Picks at most two neighbouring clips with weights that add up to 1; an unused slot keeps index
// -1. A null list means the state has no clips, and callers must test for it before using the
// indices. The list points into the controller, so the result must not outlive it.
Animator::Blend Animator::CurrentBlend() const {
    Blend b;
    const MotionDef& motion = controller_->state(state_).motion;
    const AnimatorController::Motion& resolved = controller_->motion(state_);
    b.list = &motion.clips;
    // An empty second set falls back to the normal clips even while the bool is true.
    if (resolved.altBool >= 0 && Value(resolved.altBool) != 0 && !motion.altClips.empty())
        b.list = &motion.altClips;
    const std::vector<BlendClip>& clips = *b.list;
    if (clips.empty()) {
        b.list = nullptr;
        return b;
    }
    b.clips[0] = 0;
    b.weights[0] = 1;
    if (resolved.blendParameter < 0 || clips.size() == 1) return b;
    float x = Value(resolved.blendParameter);
    if (x <= clips.front().threshold) return b;
    if (x >= clips.back().threshold) {
        b.clips[0] = static_cast<int>(clips.size()) - 1;
        return b;
    }
    // The thresholds are in ascending order, so the first upper bound above x closes the right
    // interval. With thresholds 0, 2 and 6 and x = 3, the first pair is passed over and the second
    // gives w = (3 - 2) / (6 - 2) = 0.25: clip 1 weighs 0.75 and clip 2 weighs 0.25.
    for (size_t i = 0; i + 1 < clips.size(); ++i) {
        float lo = clips[i].threshold, hi = clips[i + 1].threshold;
        if (x >= hi) continue;
        float w = hi > lo ? (x - lo) / (hi - lo) : 1.0f;
        b.clips[0] = static_cast<int>(i);
        b.weights[0] = 1 - w;
        b.clips[1] = static_cast<int>(i + 1);
        b.weights[1] = w;
        break;
    }
    return b;
}

// The span is half open, from <= time < to. Since one update starts where the last one ended, an
// event on the boundary falls to the later update and is not sent twice.
void Animator::FireEvents(const AnimationClipDef& clip, double from, double to) {
    if (clip.events.empty()) return;
    if (!clip.loop) {
        for (const AnimationEventDef& e : clip.events)
            if (from <= e.time && e.time < to) gameObject().SendMessage(e.function, e.arg);
        return;
    }
    // Cycle by cycle, so the calls come in the order they fall in, even when
    // one update spans a cycle's end (events are sorted by time).
    double first = std::floor(from);
    int cycles = std::min(static_cast<int>(std::floor(to) - first) + 1, kMaxEventCycles);
    for (int k = 0; k < cycles; ++k)
        for (const AnimationEventDef& e : clip.events) {
            // Event times are moved onto the unwrapped time line. For a span of 0.9 to 1.2, first
            // is 0 and two cycles are visited: an event at 0.95 fires in the first, then one at
            // 0.1 fires as 1.1 in the second.
            double at = first + k + e.time;
            if (from <= at && at < to) gameObject().SendMessage(e.function, e.arg);
        }
}

void Animator::Advance(float dt) {
    // Cleared before any early return, so a stopped or paused animator does not report the
    // previous update's motion again.
    deltaPosition_ = vec3::zero;
    deltaRotation_ = kIdentity;
    if (!controller_ || state_ < 0) return;
    // Held for the update: an event's handler may change the controller.
    AnimatorControllerRef playing = controller_;
    TryTransition();

    const AnimatorStateDef& state = playing->state(state_);
    float step = dt * std::max(speed, 0.0f) * std::max(state.speed, 0.0f);
    // Negative speeds count as 0. A paused animator has still tried its transitions above, but its
    // time stands and no events fire.
    if (step <= 0) return;
    Blend b = CurrentBlend();
    double rate = 1;  // cycles per second; a state without clips runs a 1 s cycle
    float rootSpeed = 0;
    const AnimationClipDef* leading = nullptr;
    if (b.list) {
        rate = 0;
        for (int k = 0; k < 2; ++k) {
            if (b.clips[k] < 0) continue;
            const AnimationClipDef& clip = (*b.list)[b.clips[k]].clip;
            // Rates are blended, not lengths, so both clips share one cycle. Weights 0.75 and 0.25
            // on clips of 1 s and 0.5 s give 0.75 + 0.5 = 1.25 cycles per second. Create
            // guarantees a length above zero.
            rate += b.weights[k] / clip.length;
            rootSpeed += b.weights[k] * clip.rootSpeed;
        }
        // The heavier clip's events fire, so a blend does not double its footsteps.
        int lead = b.clips[1] >= 0 && b.weights[1] > b.weights[0] ? 1 : 0;
        leading = &(*b.list)[b.clips[lead]].clip;
    }
    double from = normalizedTime_;
    normalizedTime_ += step * rate;

    if (applyRootMotion) {
        // The motion runs along the object's local z axis, turned into world space by the rotation
        // it has before this update's turn is applied.
        deltaPosition_ = transform().rotation() * Vector3(0, 0, rootSpeed * step);
        const AnimatorController::Motion& resolved = playing->motion(state_);
        if (resolved.turnParameter >= 0) {
            float turn = std::clamp(Value(resolved.turnParameter), -1.0f, 1.0f);
            // A turn value of 0.5 at 180 degrees per second over a step of 0.02 s gives 1.8
            // degrees.
            deltaRotation_ = AngleAxis(turn * state.motion.turnDegreesPerSecond * step, vec3::up);
        }
    }
    // Events go last, when time and root motion are final. A handler that calls Play is therefore
    // not overwritten by this update.
    if (leading) FireEvents(*leading, from, normalizedTime_);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer != 0 || !controller_ || state_ < 0) return info;
    info.name = controller_->state(state_).name;
    info.normalizedTime = static_cast<float>(normalizedTime_);
    Blend b = CurrentBlend();
    if (!b.list) {
        info.length = 1;
        return info;
    }
    double rate = 0;
    for (int k = 0; k < 2; ++k)
        if (b.clips[k] >= 0) rate += b.weights[k] / (*b.list)[b.clips[k]].clip.length;
    // The inverse of the blended rate matches the cycle Advance really plays: 1.25 cycles per
    // second give 0.8 s, where averaging the lengths would give 0.875 s. Playback speeds are not
    // included.
    info.length = rate > 0 ? static_cast<float>(1 / rate) : 0.0f;
    info.loop = (*b.list)[b.clips[0]].clip.loop;
    return info;
}

// ---- Look-at and pose --------------------------------------------------------------

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    lookWeight_ = std::clamp(weight, 0.0f, 1.0f);
    lookBodyWeight_ = bodyWeight;
    lookHeadWeight_ = headWeight;
}

// Changes nothing, so it can be called repeatedly. Without a state the angles start from their
// defaults, and the look-at still applies.
HumanPose Animator::GetPose() const {
    PoseAngles angles;
    if (controller_ && state_ >= 0) {
        Blend b = CurrentBlend();
        int mirror = controller_->motion(state_).mirrorParameter;
        bool mirrored = mirror >= 0 && Value(mirror) < 0;
        // Only the fraction of the cycle count is kept, 2.25 becoming 0.25. Both blended clips are
        // read at this one phase, which keeps their steps together.
        float phase = static_cast<float>(normalizedTime_ - std::floor(normalizedTime_));
        for (int k = 0; b.list && k < 2; ++k) {
            if (b.clips[k] < 0 || b.weights[k] <= 0) continue;
            const AnimationClipDef& clip = (*b.list)[b.clips[k]].clip;
            // Clips that do not loop hold at their end: they read the unwrapped time.
            float t = clip.loop ? phase : static_cast<float>(normalizedTime_);
            angles.Accumulate(EvaluateClipPose(clip.pose, t, clip.loop, mirrored), b.weights[k]);
        }
    }
    if (lookWeight_ > 0) {
        const Transform& t = transform();
        Vector3 head = t.position() + t.rotation() * Vector3(0, kHeadHeight, 0);
        // The direction from head to target is brought into the object's own frame, so the look-at
        // angles are relative to where the body faces.
        Vector3 local = glm::inverse(t.rotation()) * (lookAtPosition_ - head);
        ApplyLookAt(angles, local, lookWeight_ * lookHeadWeight_, lookWeight_ * lookBodyWeight_);
    }
    return ToHumanPose(angles);
}

// ---- Registration and the system ---------------------------------------------------

void Animator::OnEnable() {
    Engine::Get().System<AnimatorSystem>().Register(*this);
}

void Animator::OnDisable() {
    // The engine may already be gone when a component is disabled during shutdown, so it is asked
    // for before Get is used.
    if (!Engine::Exists()) return;
    if (AnimatorSystem* system = Engine::Get().FindSystem<AnimatorSystem>())
        system->Unregister(*this);
}

// A second registration is ignored; otherwise the animator would advance twice per step.
void AnimatorSystem::Register(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimatorSystem::Unregister(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    // Erasing during a step would shift later animators under the running index and one would be
    // skipped. The slot is emptied instead and removed when the step ends.
    if (stepping_) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

int AnimatorSystem::animatorCount() const {
    return static_cast<int>(
        std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::AnimationStep(float dt) {
    stepping_ = true;
    // Animators made during the step join from the next one.
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* animator = animators_[i];
        if (!animator) continue;
        animator->Advance(dt);
        // By index: a hook may add components to the object. Classes without the
        // hook are passed over (theirs does nothing).
        const auto& components = animator->gameObject().components();
        // The slot no longer equals animator once a hook disables it, since Unregister empties the
        // slot; the remaining hooks are then passed over. The size is read anew each round because
        // the list may grow.
        for (size_t k = 0; k < components.size() && animators_[i] == animator; ++k) {
            Component* c = components[k].get();
            if ((c->overriddenHooks() & kAnimatorMoveHook) && c->started() &&
                c->isActiveAndEnabled())
                c->OnAnimatorMove();
        }
        // A second pass, so that every move hook of the object has run before the first IK hook
        // and IK works from the moved root.
        for (size_t k = 0; k < components.size() && animators_[i] == animator; ++k) {
            Component* c = components[k].get();
            if ((c->overriddenHooks() & kAnimatorIKHook) && c->started() && c->isActiveAndEnabled())
                c->OnAnimatorIK(0);
        }
    }
    stepping_ = false;
    if (holes_) {
        std::erase(animators_, nullptr);
        holes_ = false;
    }
}

}  // namespace dash
