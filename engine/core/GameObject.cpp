/*
 * Implements the transform tree, the switching of objects and components, and the running of a
 * component's sequences. World placement is not stored: each getter walks up the parents, and the
 * world setters convert to local values and end in the local setters, which record the change.
 * SetParent ties the parts together: it relinks the tree, restores the placement, then updates the
 * active state and notifies components. Hooks called from here may call back in, so flags are set
 * before the calls.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace dash {

// ---- Transform --------------------------------------------------------------

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->TransformPoint(localPosition_);
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    // Normalized at each level so that rounding errors do not build up along a deep chain.
    return glm::normalize(parent_->rotation() * localRotation_);
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return parent_->lossyScale() * localScale_;
}

Matrix4 Transform::localToWorldMatrix() const {
    // The rightmost factor applies first: scale, then rotation, then translation, the same order
    // as in TransformPoint.
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // With position (5,0,0), scale 2 and no rotation, local (1,0,0) becomes (7,0,0) in the
    // parent's space; the parents then apply theirs.
    Vector3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // Undoes TransformPoint in reverse, so the outermost parent comes first and the own scale
    // last.
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 unrotated = glm::inverse(localRotation_) * (p - localPosition_);
    // An axis scaled to about zero has no inverse; it yields 0 instead of infinity or NaN, which
    // would otherwise spread into positions set through SetPosition.
    auto safeDiv = [](float a, float s) { return std::abs(s) > 1e-12f ? a / s : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for the local rotation.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::RotateAroundUp(float degrees, bool worldSpace) {
    // Multiplied on the left the turn is about the world's up axis, on the right about the own
    // one.
    Quaternion turn = AngleAxis(degrees, vec3::up);
    if (worldSpace)
        SetRotation(turn * rotation());
    else
        SetLocalRotation(localRotation_ * turn);
}

void Transform::Rotate(const Vector3& eulerDegrees) {
    SetLocalRotation(localRotation_ * Euler(eulerDegrees));
}

// The count is unsigned: adding 0u - n wraps around and so subtracts n, as 3 + (0u - 1) gives 2.
void Transform::CountWatches(Transform* from, uint32_t n, bool add) {
    for (Transform* t = from; t; t = t->parent_) t->watchedBelow_ += add ? n : 0u - n;
}

void Transform::Unlink() {
    if (parent_) {
        std::erase(parent_->children_, this);
        // The parents counted the watches of this whole subtree, so all of them are taken off
        // while parent_ still leads upwards.
        CountWatches(parent_, watchedBelow_, false);
        if (watchedBelow_) ++watchedChanges_;
    }
    parent_ = nullptr;
    for (Transform* child : children_) {
        child->parent_ = nullptr;
        // Leaves only the watches on this transform itself: 3 in total with one child holding 2
        // becomes 1. The child keeps its own count.
        watchedBelow_ -= child->watchedBelow_;
        if (child->watchedBelow_) ++watchedChanges_;
    }
    children_.clear();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself, so SetParent also refuses to make an object its own
// parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->gameObject().name == name) return c;
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    const Scene* scene = gameObject_->scene();
    if (parent_) {
        auto& siblings = parent_->children_;
        return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) -
                                siblings.begin());
    }
    // Without a parent or a scene there is no list to be placed in.
    if (!scene) return 0;
    auto& roots = scene->roots_;
    return static_cast<int>(std::find(roots.begin(), roots.end(), gameObject_) - roots.begin());
}

void Transform::SetAsLastSibling() {
    auto toEnd = [](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        // Shifts the later items forward by one and keeps their order: moving a in [a, b, c] gives
        // [b, c, a].
        if (it != list.end()) std::rotate(it, it + 1, list.end());
    };
    if (parent_)
        toEnd(parent_->children_, this);
    else if (Scene* scene = gameObject_->scene())
        toEnd(scene->roots_, gameObject_);
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Info("SetParent: '{}' cannot become a child of its own descendant '{}'",
                  gameObject_->name, parent->gameObject().name);
        return;
    }
    // Read before relinking, because these values depend on the old parents.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    Scene* scene = gameObject_->scene();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else if (scene) {
        scene->RemoveRoot(gameObject_);
    }
    // The watches below move along (Touch below reports the move).
    CountWatches(parent_, watchedBelow_, false);
    // Must change between the two counts: the first walks the old chain of parents, the second the
    // new one.
    parent_ = parent;
    CountWatches(parent_, watchedBelow_, true);
    if (parent_) {
        parent_->children_.push_back(this);
        Scene* target = parent_->gameObject().scene();
        if (scene && target && target != scene) scene->MoveTree(gameObject_, *target);
    } else if (scene) {
        scene->AddRoot(gameObject_);
    }

    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        // World scale 6 under a parent scale of 2 gives local 3. Under a parent scale of about
        // zero no local value can restore it, so the world value is used as it is.
        auto div = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : a; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    // Needed when keepWorld is false: no local setter ran, yet the world placement may differ.
    Touch();
    // Links and placement are settled by now, so the OnEnable and OnDisable hooks run below see
    // the new ones.
    bool parentActive = !parent_ || parent_->gameObject().activeInHierarchy();
    gameObject_->UpdateActiveInHierarchy(parentActive);
    gameObject_->ParentChanged();
}

// ---- Component --------------------------------------------------------------

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name;
}
const std::string& Component::tag() const {
    return gameObject_->tag;
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->tag == t;
}

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Only the flag is kept in these cases; a sleeping or inactive component gets its OnEnable on
    // waking or activation, if still enabled then.
    if (!awoken_ || destroyed_ || !gameObject_->activeInHierarchy()) return;
    if (on)
        SendOnEnable();
    else
        SendOnDisable();
}

void Component::SendOnEnable() {
    if (live_) return;
    live_ = true;
    OnEnable();
}

void Component::SendOnDisable() {
    // Switching off an object and then destroying it both lead here; the second call does nothing.
    if (!live_) return;
    live_ = false;
    OnDisable();
}

void Component::StartSequence(Sequence sequence) {
    if (sequence.done()) return;
    if (destroyed_ || !gameObject_->activeInHierarchy()) {
        Log::Info("StartSequence: '{}' is inactive; the sequence is not started", name());
        return;
    }
    sequences_.push_back(std::move(sequence));
    Lifecycle::Get().SequenceStarted(*this);
    // Index, not reference: the sequence may start further ones.
    RunSequence(sequences_.size() - 1);
}

void Component::RunSequence(size_t index) {
    // A count, not a flag, since a sequence may start another: the inner one returns at depth 1,
    // and a requested stop waits for the outermost.
    ++runningSequences_;
    sequences_[index].Resume();
    --runningSequences_;
    // A stop asked for by a running sequence (it switched its own object off,
    // or destroyed its owner) takes effect once no sequence of ours runs.
    if (runningSequences_ == 0 && stopRequested_) {
        stopRequested_ = false;
        std::vector<Sequence> dying = std::move(sequences_);
        sequences_.clear();
    }
}

void Component::StopAllSequences() {
    // Clearing the list now would destroy a sequence that is still executing; RunSequence does it
    // later.
    if (runningSequences_ > 0) {
        stopRequested_ = true;
        return;
    }
    // Moved out first: a sequence's destruction must not see a half-cleared list.
    std::vector<Sequence> dying = std::move(sequences_);
    sequences_.clear();
}

void Component::ResumeSequences(bool endOfFrame) {
    // Sequences started during this pass already ran to their first wait and are left for a later
    // pass. The size is checked again because a stop can empty the list.
    size_t count = sequences_.size();
    for (size_t i = 0; i < count && i < sequences_.size(); ++i) {
        if (sequences_[i].Ready(endOfFrame)) RunSequence(i);
        if (destroyed_ || !gameObject_->activeInHierarchy()) break;
    }
    // Finished ones are removed only after the loop, so the indices stay valid while sequences
    // run.
    std::erase_if(sequences_, [](const Sequence& s) { return s.done(); });
}

// ---- GameObject -------------------------------------------------------------

GameObject::GameObject(std::string objectName) : name(std::move(objectName)), transform_(*this) {}

GameObject::~GameObject() {
    // Out of the hierarchy before the components go.
    transform_.Unlink();
}

void GameObject::Attach(std::unique_ptr<Component> c, uint8_t hooks) {
    Component& added = *c;
    components_.push_back(std::move(c));
    // Called once the object owns the component, as this may run Awake at once, and Awake may look
    // the component up.
    Lifecycle::Get().Attach(*this, added, hooks);
}

void GameObject::SetActive(bool on) {
    if (on == activeSelf_) return;
    activeSelf_ = on;
    bool parentActive =
        !transform_.parent() || transform_.parent()->gameObject().activeInHierarchy();
    // Under an inactive parent only activeSelf_ changes, and this call returns early.
    UpdateActiveInHierarchy(parentActive);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged state ends the descent here: the objects below depend on this one's state and
    // need no update.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now)
        Lifecycle::Get().OnActivated(*this);
    else
        Lifecycle::Get().OnDeactivated(*this);
    // A copy: the children's OnEnable/OnDisable may re-parent them or their siblings.
    // The state is read again for each child: a hook may have switched this object
    // back (its nested switch then updated the children it had reached).
    std::vector<Transform*> children = transform_.children();
    // A child that a hook moved elsewhere was already updated by its own SetParent, so it is
    // skipped.
    for (Transform* child : children)
        if (child->parent() == &transform_)
            child->gameObject().UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::ParentChanged() {
    // By index: a handler may add components, or children against its contract.
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyed()) components_[i]->OnTransformParentChanged();
    const std::vector<Transform*>& children = transform_.children();
    for (size_t i = 0; i < children.size(); ++i) children[i]->gameObject().ParentChanged();
}

// Asks the remaining components even after one has handled the message, and disabled or inactive
// ones too.
bool GameObject::SendMessage(std::string_view message, const MessageArg& arg) {
    bool handled = false;
    // By index: a handler may add components. Destroyed ones wait only for their
    // object to free them; they handle nothing.
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyed() && components_[i]->HandleMessage(message, arg))
            handled = true;
    return handled;
}

}  // namespace dash
