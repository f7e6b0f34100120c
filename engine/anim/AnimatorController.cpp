/*
 * Turns a plain controller definition into a checked state machine whose names are resolved to
 * indices. Create works in a fixed order: duplicate parameters go first because their removal
 * shifts indices, then clips are repaired and sorted, and motions, default state and transitions
 * are resolved against the settled lists. Faults are logged and then repaired or left out, so a
 * controller always comes back. The result is handed out as const, which lets several animators
 * share it while each keeps its own parameter values.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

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

// If accepts bools and triggers, IfNot only bools, and the comparisons only floats. A trigger can
// thus only be tested for being set, which is what allows a fired transition to clear it.
bool Fits(ConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case ConditionMode::If:
            return type != AnimatorParameterType::Float;
        case ConditionMode::IfNot:
            return type == AnimatorParameterType::Bool;
        case ConditionMode::Greater:
        case ConditionMode::Less:
            return type == AnimatorParameterType::Float;
    }
    return false;
}

// The blend search walks the thresholds upwards and relies on this order. The stable sort keeps
// clips with equal thresholds in the order they were listed.
void SortByThreshold(std::vector<BlendClip>& clips) {
    std::stable_sort(clips.begin(), clips.end(), [](const BlendClip& a, const BlendClip& b) {
        return a.threshold < b.threshold;
    });
}

}  // namespace

AnimatorControllerRef AnimatorController::Create(AnimatorControllerDef def) {
    // The constructor is private, so std::make_shared cannot reach it and the object is created
    // with new.
    std::shared_ptr<AnimatorController> c(new AnimatorController());
    c->def_ = std::move(def);
    const std::string& name = c->def_.name;
    auto& params = c->def_.parameters;

    // Parameters: the first of a name wins.
    for (size_t i = 0; i < params.size(); ++i) {
        // ParameterIndex returns the first match, so any other result than i means the name
        // occurred earlier. In A, B, A the third entry finds index 0.
        if (c->ParameterIndex(params[i].name) != static_cast<int>(i)) {
            Log::Info(
                "AnimatorController \"{}\": parameter \"{}\" is declared twice; the "
                "second is ignored",
                name, params[i].name);
            params.erase(params.begin() + static_cast<long>(i));
            // The next entry has moved into this slot and must be checked too. The first entry
            // always finds itself, so i is at least 1 here and does not wrap below zero.
            --i;
        }
    }

    // States and their motions.
    for (AnimatorStateDef& state : c->def_.states) {
        SortByThreshold(state.motion.clips);
        SortByThreshold(state.motion.altClips);
        for (auto* list : {&state.motion.clips, &state.motion.altClips})
            for (BlendClip& b : *list) {
                AnimationClipDef& clip = b.clip;
                // Written as a negation so that NaN is caught along with zero and negative
                // lengths. The animator divides by this value.
                if (!(clip.length > 0)) {
                    Log::Info("AnimatorController \"{}\": clip \"{}\" has length {}; 1 s is used",
                              name, clip.name, clip.length);
                    clip.length = 1;
                }
                for (AnimationEventDef& e : clip.events)
                    if (!(e.time >= 0 && e.time <= 1)) {
                        Log::Info(
                            "AnimatorController \"{}\": event \"{}\" of clip \"{}\" lies "
                            "at {}, outside 0..1; it is moved to the nearest end",
                            name, e.function, clip.name, e.time);
                        // NaN is not greater than 1 and so ends up at 0.
                        e.time = e.time > 1 ? 1.0f : 0.0f;
                    }
                // Sorted only after the times are repaired, since a NaN would break the ordering
                // the sort needs. Sending events in time order depends on this.
                std::stable_sort(clip.events.begin(), clip.events.end(),
                                 [](const AnimationEventDef& a, const AnimationEventDef& b) {
                                     return a.time < b.time;
                                 });
            }
        Motion m;
        // An empty name means the feature is not used and gives -1 without a log. A missing or
        // wrongly typed parameter also gives -1, and the animator then skips that part; without a
        // blend parameter it plays the first clip alone.
        auto resolve = [&](const std::string& param, AnimatorParameterType type, const char* role) {
            if (param.empty()) return -1;
            int index = c->ParameterIndex(param);
            if (index < 0 || params[index].type != type) {
                Log::Info(
                    "AnimatorController \"{}\": state \"{}\" blends by \"{}\", which is not "
                    "a {} parameter; that part of its motion is left out",
                    name, state.name, param, role);
                return -1;
            }
            return index;
        };
        m.blendParameter =
            resolve(state.motion.blendParameter, AnimatorParameterType::Float, "float");
        m.altBool = resolve(state.motion.altBool, AnimatorParameterType::Bool, "bool");
        m.turnParameter =
            resolve(state.motion.turnParameter, AnimatorParameterType::Float, "float");
        m.mirrorParameter =
            resolve(state.motion.mirrorParameter, AnimatorParameterType::Float, "float");
        // Pushed for every state, even with nothing resolved, so that motions_[i] always belongs
        // to states[i].
        c->motions_.push_back(m);
    }

    // Without states defaultState_ keeps its -1, which tells SetController not to enter any.
    if (c->def_.states.empty()) {
        Log::Info("AnimatorController \"{}\" has no states; it plays nothing", name);
    } else if (c->def_.defaultState.empty()) {
        c->defaultState_ = 0;
    } else {
        c->defaultState_ = c->StateIndex(c->def_.defaultState);
        if (c->defaultState_ < 0) {
            Log::Info(
                "AnimatorController \"{}\": default state \"{}\" does not exist; \"{}\" is "
                "used",
                name, c->def_.defaultState, c->def_.states.front().name);
            c->defaultState_ = 0;
        }
    }

    // Transitions.
    for (const AnimatorTransitionDef& t : c->def_.transitions) {
        // Only logs; the caller has to skip the transition itself.
        auto refuse = [&](const std::string& why) {
            Log::Info("AnimatorController \"{}\": transition \"{}\" -> \"{}\" {}; it is left out",
                      name, t.from.empty() ? "(any)" : t.from, t.to, why);
        };
        Transition r;
        r.from = t.from.empty() ? -1 : c->StateIndex(t.from);
        r.to = c->StateIndex(t.to);
        r.exitTime = t.exitTime;
        // An index of -1 stands both for any state and for a name not found. The definition's text
        // tells them apart, or a misspelt source would turn into a transition from everywhere.
        if (r.from < 0 && !t.from.empty()) {
            refuse("starts at an unknown state");
            continue;
        }
        if (r.to < 0) {
            refuse("leads to an unknown state");
            continue;
        }
        // A break leaves only the condition loop, so the flag carries the refusal out to the end.
        bool ok = true;
        for (const AnimatorConditionDef& cond : t.conditions) {
            int p = c->ParameterIndex(cond.parameter);
            if (p < 0) {
                refuse("names no parameter \"" + cond.parameter + "\"");
                ok = false;
                break;
            }
            if (!Fits(cond.mode, params[p].type)) {
                refuse(std::string("tests the ") + TypeName(params[p].type) + " \"" +
                       cond.parameter + "\" in a way that does not fit its type");
                ok = false;
                break;
            }
            r.conditions.push_back({cond.mode, p, cond.threshold});
        }
        // One bad condition drops the whole transition; without that condition it would fire more
        // easily than defined. The listed order is kept, since it decides which transition is
        // tried first.
        if (ok) c->transitions_.push_back(std::move(r));
    }
    return c;
}

// Duplicate state names are not removed, so the first one answers for the name in Play, the
// default state and transitions.
int AnimatorController::StateIndex(std::string_view name) const {
    for (size_t i = 0; i < def_.states.size(); ++i)
        if (def_.states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Create also uses this while duplicates are still present and relies on getting the first match.
int AnimatorController::ParameterIndex(std::string_view name) const {
    for (size_t i = 0; i < def_.parameters.size(); ++i)
        if (def_.parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace dash
