// The component lifecycle: which components exist, and the frame's calls on
// them. The Engine owns the one Lifecycle and runs its steps in frame order
// (see Engine.h); GameObject, Component and the scene code report to it.
// Game code never includes this: it overrides Component's hooks and calls
// Destroy() from Scene.h.
//
// Who owns what:
//   Lifecycle   the lists below, the awake queue of the open batch and the
//               destroy queue (objects waiting for their time)
//   Component   its flags (enabled, awoken, started, destroyed), its
//               sequences, and its LifecycleEntry: its serial, class order,
//               hooks and places in the lists, written only by the Lifecycle
//   GameObject  its components and when a pending destroy of it falls due
//   Scene       its objects; SceneManager the scenes and loads (Scene.h)
//
// Each walk visits only the components it concerns:
//   newcomers   added since the last Start step, in creation order
//   start queue not started yet, in order (disabled or inactive ones wait)
//   FixedUpdate, Update, LateUpdate lists: started components whose class
//               overrides that hook, in order
//   sequences   components holding a sequence, in order
// "In order" is execution order, then creation order. A removed component
// leaves a hole that the next Start step closes; only the Start step and
// the sequence list (at its place in the order) take components in, so a
// walk never sees the list it walks reshuffled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"

namespace dash {

class Component;
class GameObject;

class Lifecycle {
public:
    Lifecycle();
    ~Lifecycle();
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    /// The Engine's lifecycle; there is one while an Engine exists.
    static Lifecycle& Get();
    static Lifecycle* Current() { return current_; }

    // ---- Reported by objects and components --------------------------------

    /// Binds `c` to `owner` and registers it; it wakes now, at the end of the
    /// open batch, or when its object is first activated. `hooks` are the
    /// frame hooks its class overrides (OverriddenHooks<T>()).
    void Attach(GameObject& owner, Component& c, uint8_t hooks);
    void OnActivated(GameObject& obj);
    void OnDeactivated(GameObject& obj);
    /// `c` holds a sequence now: it joins the sequence walk.
    void SequenceStarted(Component& c);

    // ---- Batches: while building, Awake waits for the batch end -------------

    void BeginBatch();
    /// Closing the outermost batch wakes what it made, in execution order.
    void EndBatch();
    bool building() const { return batchDepth_ > 0; }

    // ---- Destruction ----------------------------------------------------------

    /// Marks `obj` for destruction `delay` seconds of game time from now (at
    /// the end of this frame for 0); an earlier destroy already asked stands.
    void Destroy(GameObject& obj, float delay);
    /// Disables and destroys `c` at once; its memory goes with its object.
    void DestroyComponentNow(Component& c);
    /// Destroys `obj`, its children first, and frees it.
    void DestroyNow(GameObject& obj);
    /// Step 10: destroys that fell due.
    void ProcessDestroys();

    // ---- The frame's steps (Engine::RunFrame) -------------------------------

    void RunFixedUpdate();
    /// Starts everything eligible, components made by those Starts included.
    void RunStarts();
    void RunUpdate();
    void RunLateUpdate();
    void ResumeSequences(bool endOfFrame);

private:
    enum List : uint8_t {
        kNewcomers,
        kStartQueue,
        kJustStarted,
        kFixedUpdateList,
        kUpdateList,
        kLateUpdateList,
        kSequenceList,
        kListCount
    };
    using Items = std::vector<Component*>;

    void Add(List list, Component& c);
    void Remove(List list, Component& c);
    void Unregister(Component& c);
    void Renumber(List list);
    void Compact(List list);
    /// Sorts `incoming` into execution order and merges it into `list`.
    void MergeInto(List list, Items& incoming);
    void MergeNewcomers();
    void MergeJustStarted();
    void WalkHook(List list, void (Component::*hook)());
    /// Where a component sorts in the sequence walk: those added since the
    /// last Start step come after the rest, in creation order.
    struct SequenceKey {
        bool late;
        int order;
        uint64_t serial;
        bool operator<(const SequenceKey& o) const;
    };
    SequenceKey KeyOf(const Component& c) const;
    void RunAwake(Component& c);

    static inline Lifecycle* current_ = nullptr;

    Items lists_[kListCount];
    bool holes_[kListCount] = {};
    uint64_t nextSerial_ = 1;
    uint64_t mergedBelow_ = 1;  // serials below this were there at the last Start step

    // The sequence walk: where it is, so that a joiner is visited in this
    // walk exactly when it sorts after the component being resumed.
    bool walkingSequences_ = false;
    size_t sequenceCursor_ = 0;
    SequenceKey resuming_{};

    int batchDepth_ = 0;
    std::vector<Handle<Component>> awakeQueue_;
    std::vector<Handle<GameObject>> destroys_;
};

}  // namespace dash
