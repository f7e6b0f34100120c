// Scene objects, their transforms and their components.
//
// A GameObject has a name, a tag, an active flag and exactly one Transform;
// behaviour lives in Components added to it. Objects are owned by their
// Scene; keep Handle<T> to anything that may be destroyed.
//
// Lifecycle of a component (see Engine for the frame order):
//   Awake      when created (for objects built in a batch, a scene or a
//              template, after the whole batch is built); deferred while the
//              object is inactive, until it is first activated
//   OnEnable   after Awake and whenever it or its object is switched on
//   Start      once, before its first Update (only while enabled and active)
//   FixedUpdate, Update, LateUpdate each frame, while enabled and active
//   OnDisable  when it or its object is switched off, and before OnDestroy;
//              exactly once after each OnEnable, never without one
//   OnDestroy  when it goes
// OnTransformParentChanged reaches every component of an object and of its
// descendants after the object gets a new parent (see Transform::SetParent).
// ExecutionOrder() orders Awake, Start, Update and LateUpdate across
// classes: lower runs first, ties in creation order. FixedUpdate, Update and
// LateUpdate are called only on classes that override them (found when the
// component is added): a component without them costs nothing per frame.
#pragma once

#include <any>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"

namespace dash {

class GameObject;
class Scene;
class Component;
class Lifecycle;
class Collider;
class Rigidbody;
struct Collision;

/// Argument of a message sent by name; empty for none.
using MessageArg = std::any;

/// Position, rotation and scale, with parent and children.
class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}

    GameObject& gameObject() const { return *gameObject_; }

    // Local placement, relative to the parent.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Touch();
    }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = glm::normalize(q);
        Touch();
    }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Touch();
    }
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Euler(e)); }

    // World placement.
    Vector3 position() const;
    Quaternion rotation() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }
    /// World scale, ignoring rotation and shear of the parents.
    Vector3 lossyScale() const;
    Matrix4 localToWorldMatrix() const;

    Vector3 forward() const { return rotation() * vec3::forward; }
    Vector3 right() const { return rotation() * vec3::right; }
    Vector3 up() const { return rotation() * vec3::up; }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    /// Directions are rotated only (not scaled).
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const;

    /// Turns by `degrees` about the own up axis (self) or the world's.
    void RotateAroundUp(float degrees, bool worldSpace = false);
    /// Turns by Euler angles applied in the own frame.
    void Rotate(const Vector3& eulerDegrees);
    void Translate(const Vector3& worldOffset) { SetPosition(position() + worldOffset); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform* root();
    /// Re-parents; `keepWorld` keeps the world placement (else the local one).
    /// A parent in another scene moves the object to that scene. Parenting
    /// to an own descendant is refused with a log line. Afterwards every
    /// component here and below hears OnTransformParentChanged.
    void SetParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_[index]; }
    const std::vector<Transform*>& children() const { return children_; }
    /// Place among the parent's children (or the scene's roots); drawn in that order.
    int GetSiblingIndex() const;
    /// Moves to the end of the parent's children (or the scene's roots), so
    /// that it is drawn over its siblings.
    void SetAsLastSibling();
    /// The direct child with this name, or nullptr.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform& other) const;

    /// Incremented whenever this transform's local placement changes.
    uint64_t version() const { return version_; }

    /// A service that keeps its own copy of where this transform is (the physics
    /// world's placed colliders) watches it; each AddWatch needs its RemoveWatch.
    void AddWatch() { CountWatches(this, 1, true); }
    void RemoveWatch() { CountWatches(this, 1, false); }
    /// Changes whenever a watched transform may have moved in the world: its own
    /// placement or a parent's changed, or it or a parent was re-parented or
    /// orphaned. While it stays the same, no watched transform has moved.
    static uint64_t watchedChanges() { return watchedChanges_; }

private:
    friend class GameObject;  // cuts the links of an object that goes
    void Touch() {
        ++version_;
        if (watchedBelow_) ++watchedChanges_;
    }
    /// Leaves the parent's children and orphans the own children.
    void Unlink();
    /// Adds `n` watches to (or takes them from) `from` and each of its parents.
    static void CountWatches(Transform* from, uint32_t n, bool add);

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    uint64_t version_ = 0;
    uint32_t watchedBelow_ = 0;  // watches on this transform and its descendants
    static inline uint64_t watchedChanges_ = 0;
};

/// The frame hooks a class may override; only those are called on it. The
/// contact bits stand for any of the three collision or trigger callbacks.
enum HookBits : uint8_t {
    kFixedUpdateHook = 1,
    kUpdateHook = 2,
    kLateUpdateHook = 4,
    kCollisionHooks = 8,
    kTriggerHooks = 16,
    kAnimatorMoveHook = 32,
    kAnimatorIKHook = 64,
};

/// A component's record in the Lifecycle's lists (see Lifecycle.h); only
/// the Lifecycle writes it.
struct LifecycleEntry {
    static constexpr int kLists = 7;
    uint64_t serial = 0;  ///< creation order
    int order = 0;        ///< ExecutionOrder(), read once when added
    uint8_t hooks = 0;    ///< HookBits of its class
    int32_t slots[kLists] = {-1, -1, -1, -1, -1, -1, -1};  ///< index in each list, or -1
};

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;  // inline, below GameObject

    /// Lower runs first; the same value for every instance of a class (read
    /// once, when the component is added).
    virtual int ExecutionOrder() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// Its object or one above it got a new parent (after the switch on or off
    /// that came with it). Called on disabled and inactive ones too; it must not
    /// re-parent anything itself.
    virtual void OnTransformParentChanged() {}

    // Physics callbacks, after each physics step.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    // Animation callbacks, after each animation step (root motion, then look-at).
    virtual void OnAnimatorMove() {}
    virtual void OnAnimatorIK(int layer) {}

    /// Operations reachable by name: return true when `message` was handled.
    /// Animation events arrive here too, named after the operation they call.
    virtual bool HandleMessage(std::string_view message, const MessageArg& arg) { return false; }

    /// Starts `sequence` at once; it runs until its first wait.
    void StartSequence(Sequence sequence);
    void StopAllSequences();
    bool hasSequences() const { return !sequences_.empty(); }

    /// The HookBits its class overrides: the physics and animation steps call their
    /// callbacks only on the components whose class has them.
    uint8_t overriddenHooks() const { return entry_.hooks; }

    bool started() const { return started_; }
    /// True once destroyed: finds and GetComponent no longer return it.
    bool destroyed() const { return destroyed_; }

private:
    friend class Lifecycle;  // runs the hooks and keeps the flags and the entry
    void ResumeSequences(bool endOfFrame);
    void RunSequence(size_t index);
    /// OnEnable unless it already had one; OnDisable only after one. Set before the
    /// call, so a hook that switches things back sees where it stands.
    void SendOnEnable();
    void SendOnDisable();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // between its OnEnable and its OnDisable
    bool started_ = false;
    bool destroyed_ = false;
    LifecycleEntry entry_;
    std::vector<Sequence> sequences_;
    int runningSequences_ = 0;    // > 0 while one of its sequences runs
    bool stopRequested_ = false;  // stop asked for while one ran
};

class GameObject : public Trackable {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  ///< 0 Default, 2 Ignore Raycast, 5 UI; see Physics layers

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
    }
    /// On this object or below it, depth first; inactive objects only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* child : transform_.children())
            child->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    /// On this object or above it.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Calls the operation named `message` on every component that has one (not
    /// on destroyed ones). Returns true when some component handled it.
    bool SendMessage(std::string_view message, const MessageArg& arg = {});

    bool destroyPending() const { return destroyAt_ >= 0; }

private:
    friend class Scene;      // places the object in a scene
    friend class Transform;  // a new parent switches the object on or off
    friend class Lifecycle;  // keeps the pending destroy's time
    void Attach(std::unique_ptr<Component> c, uint8_t hooks);
    void UpdateActiveInHierarchy(bool parentActive);
    /// OnTransformParentChanged on this object's components, then its children's.
    void ParentChanged();

    Transform transform_;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    double destroyAt_ = -1;  // game time at which a pending destroy falls due
    std::vector<std::unique_ptr<Component>> components_;
};

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}

namespace detail {
// A class inherits a hook when naming it still names Component's own. An
// override the name cannot reach (declared private, or ambiguous) counts
// as an override: calling a hook in vain is harmless, skipping one is not.
template <class T>
concept InheritsFixedUpdate = requires {
    { &T::FixedUpdate } -> std::same_as<void (Component::*)()>;
};
template <class T>
concept InheritsUpdate = requires {
    { &T::Update } -> std::same_as<void (Component::*)()>;
};
template <class T>
concept InheritsLateUpdate = requires {
    { &T::LateUpdate } -> std::same_as<void (Component::*)()>;
};
template <class T>
concept InheritsCollisionHooks = requires {
    { &T::OnCollisionEnter } -> std::same_as<void (Component::*)(const Collision&)>;
    { &T::OnCollisionStay } -> std::same_as<void (Component::*)(const Collision&)>;
    { &T::OnCollisionExit } -> std::same_as<void (Component::*)(const Collision&)>;
};
template <class T>
concept InheritsAnimatorMove = requires {
    { &T::OnAnimatorMove } -> std::same_as<void (Component::*)()>;
};
template <class T>
concept InheritsAnimatorIK = requires {
    { &T::OnAnimatorIK } -> std::same_as<void (Component::*)(int)>;
};
template <class T>
concept InheritsTriggerHooks = requires {
    { &T::OnTriggerEnter } -> std::same_as<void (Component::*)(Collider&)>;
    { &T::OnTriggerStay } -> std::same_as<void (Component::*)(Collider&)>;
    { &T::OnTriggerExit } -> std::same_as<void (Component::*)(Collider&)>;
};
}  // namespace detail

/// The HookBits that class T overrides, found at compile time.
template <class T>
constexpr uint8_t OverriddenHooks() {
    return (detail::InheritsFixedUpdate<T> ? 0 : kFixedUpdateHook) |
           (detail::InheritsUpdate<T> ? 0 : kUpdateHook) |
           (detail::InheritsLateUpdate<T> ? 0 : kLateUpdateHook) |
           (detail::InheritsCollisionHooks<T> ? 0 : kCollisionHooks) |
           (detail::InheritsTriggerHooks<T> ? 0 : kTriggerHooks) |
           (detail::InheritsAnimatorMove<T> ? 0 : kAnimatorMoveHook) |
           (detail::InheritsAnimatorIK<T> ? 0 : kAnimatorIKHook);
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), OverriddenHooks<T>());
    return raw;
}

}  // namespace dash
