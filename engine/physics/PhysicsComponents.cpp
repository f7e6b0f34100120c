// Colliders, Rigidbody and the PhysicsSystem: the component side of physics.
// Components join the world in OnEnable and leave it in OnDisable; the world
// (PhysicsWorld.cpp) does the Bullet work.
#include <algorithm>

#include "engine/physics/PhysicsWorld.h"

namespace dash {

namespace {
// For calls that need a live engine: the queries test Engine::Exists() first, while OnEnable,
// AddForce with a body, and SetGravity use it directly.
PhysicsWorld& World() {
    return Engine::Get().System<PhysicsSystem>().world();
}
// Null when the engine is gone or has no PhysicsSystem, so destructors and OnDisable can run
// during teardown and simply skip the world.
PhysicsWorld* WorldIfAny() {
    if (!Engine::Exists()) return nullptr;
    auto* system = Engine::Get().FindSystem<PhysicsSystem>();
    return system ? &system->world() : nullptr;
}
}  // namespace

// ---- PhysicsSystem ----------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<PhysicsWorld>()) {}
// Defaulted here rather than in the header, where PhysicsWorld is only forward declared and
// unique_ptr could not delete it.
PhysicsSystem::~PhysicsSystem() = default;
void PhysicsSystem::FixedStep(float dt) {
    world_->Step(dt);
}
int PhysicsSystem::colliderCount() const {
    return static_cast<int>(world_->colliders.size());
}
int PhysicsSystem::bodyCount() const {
    return static_cast<int>(world_->bodies.size());
}

// ---- Collider ----------------------------------------------------------------------

Collider::~Collider() {
    // OnDisable has taken it out; this covers a collider freed without one.
    if (proxy_)
        if (PhysicsWorld* w = WorldIfAny()) w->Unregister(*this);
}

// The flag is stored before Refresh() so the rebuild sees the new value; setting the same value
// again costs no rebuild.
void Collider::SetTrigger(bool on) {
    if (on == trigger_) return;
    trigger_ = on;
    Refresh();
}

void Collider::SetMaterial(PhysicsMaterialRef material) {
    material_ = std::move(material);
    Refresh();
}

// Walks the hierarchy on every call and caches nothing, so the answer follows re-parenting at
// once, but code that runs per contact should keep the result.
Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

Collider::Bounds Collider::bounds() const {
    Vector3 p = transform().position();
    // Without a placed shape the box collapses to the object's position, with min equal to max.
    // The order matters: proxy_ must be tested before its fields are read.
    if (!proxy_ || !proxy_->shape || proxy_->role == ColliderRole::Detached) return {p, p};
    PhysicsWorld* w = WorldIfAny();
    if (!w) return {p, p};
    btVector3 lo, hi;
    // The box is aligned to the world axes, so a rotated shape gets bounds larger than itself.
    proxy_->shape->getAabb(w->ShapeWorldTransform(*proxy_), lo, hi);
    return {ToVec(lo), ToVec(hi)};
}

void Collider::Refresh() {
    // Outside the world there is no shape to rebuild, so setters called before OnEnable only store
    // their field.
    if (proxy_)
        if (PhysicsWorld* w = WorldIfAny()) w->Refresh(*this);
}

void Collider::OnEnable() {
    World().Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = WorldIfAny()) w->Unregister(*this);
}

void Collider::OnTransformParentChanged() {
    // A collider outside the world belongs to no body yet, so there is nothing to move.
    if (proxy_)
        if (PhysicsWorld* w = WorldIfAny()) w->Reparented(*this);
}

// ---- Rigidbody ----------------------------------------------------------------------

Rigidbody::~Rigidbody() {
    // A body still registered at destruction is removed here, so the world does not keep a proxy
    // for a dead component.
    if (proxy_)
        if (PhysicsWorld* w = WorldIfAny()) w->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    World().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = WorldIfAny()) w->RemoveBody(*this);
}

Vector3 Rigidbody::velocity() const {
    return proxy_ ? ToVec(proxy_->body->getLinearVelocity()) : Vector3(0);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!proxy_) return;
    // The factor multiplies per axis: with a factor of (1, 0, 1), a request for (3, 5, 2) is
    // stored as (3, 0, 2).
    proxy_->body->setLinearVelocity(ToBt(v) * proxy_->body->getLinearFactor());
    // Bullet does not move sleeping bodies, so without waking it the new velocity would have no
    // effect.
    proxy_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return proxy_ ? ToVec(proxy_->body->getAngularVelocity()) : Vector3(0);
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!proxy_) return;
    proxy_->body->setAngularVelocity(ToBt(w) * proxy_->body->getAngularFactor());
    proxy_->body->activate(true);
}

Vector3 Rigidbody::position() const {
    if (!proxy_) return transform().position();
    // A pending move wins over the simulated pose, so relative moves add up within a step: from x
    // = 0, two calls of MovePosition(position() + 1 on x) end at x = 2.
    if (proxy_->hasMovePosition) return proxy_->movePosition;
    return ToVec(proxy_->body->getWorldTransform().getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!proxy_) return transform().rotation();
    if (proxy_->hasMoveRotation) return proxy_->moveRotation;
    return ToQuat(proxy_->body->getWorldTransform().getRotation());
}

void Rigidbody::MovePosition(const Vector3& p) {
    // Without a body the transform changes immediately; with one the target is only stored, and a
    // later call before the step replaces it.
    if (!proxy_) {
        transform().SetPosition(p);
        return;
    }
    proxy_->hasMovePosition = true;
    proxy_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!proxy_) {
        transform().SetRotation(q);
        return;
    }
    proxy_->hasMoveRotation = true;
    // Kept at unit length, since a quaternion of any other length is not a pure rotation.
    proxy_->moveRotation = glm::normalize(q);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!proxy_) return;
    World().ApplySettings(*proxy_);  // mass and kinematic as set now
    // Tested after ApplySettings, so a change to isKinematic just before this call already counts.
    // Forces on kinematic bodies are dropped.
    if (proxy_->kinematic) return;
    btRigidBody& body = *proxy_->body;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplying by mass cancels Bullet's division by it: with mass 4 and an input of 2,
            // the force is 8 and the acceleration 2.
            body.applyCentralForce(f * proxy_->mass);
            break;
        case ForceMode::Impulse:
            // Changes the velocity at once by f / mass: an impulse of 8 on mass 4 adds 2.
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Ignores mass. The linear factor is applied by hand because setLinearVelocity does
            // not apply it, unlike the force and impulse calls.
            body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
            break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // rotation() returns a pending MoveRotation target first, so the force follows that
    // orientation even before the step applies it.
    AddForce(rotation() * force, mode);
}

void Rigidbody::Sleep() {
    if (proxy_ && !proxy_->kinematic) {
        // Velocities are cleared first, otherwise the body would resume its old motion when woken.
        proxy_->body->setLinearVelocity(btVector3(0, 0, 0));
        proxy_->body->setAngularVelocity(btVector3(0, 0, 0));
        proxy_->body->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (proxy_) proxy_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    // Without a body the answer is false, the same as for an awake one.
    return proxy_ && !proxy_->body->isActive();
}

// ---- Physics (statics) ----------------------------------------------------------------

Vector3 Physics::gravity() {
    PhysicsWorld* w = WorldIfAny();
    return w ? w->gravity : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& g) {
    PhysicsWorld& w = World();
    w.gravity = g;
    w.world.setGravity(ToBt(g));  // bodies that use gravity follow
    // Sleeping bodies are not integrated, so one at rest would ignore the new gravity until
    // something else woke it.
    for (auto& b : w.bodies) b->body->activate(true);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, bool hitTriggers) {
    // Without an engine this is a plain miss, and hit keeps whatever the caller had in it.
    if (!Engine::Exists()) return false;
    // The last two arguments choose the result: a single hit here, a list of hits in RaycastAll.
    return World().Raycast(origin, direction, maxDistance, layerMask, hitTriggers, &hit, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask, bool hitTriggers) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, hits, maxDistance, layerMask, hitTriggers);
    return hits;
}

void Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                         std::vector<RaycastHit>& out, float maxDistance, int layerMask,
                         bool hitTriggers) {
    // Cleared before the engine check, so results of an earlier query never survive the call.
    out.clear();
    if (Engine::Exists())
        World().Raycast(origin, direction, maxDistance, layerMask, hitTriggers, nullptr, &out);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, int layerMask, bool hitTriggers) {
    if (!Engine::Exists()) return false;
    return World().SphereCast(origin, radius, direction, maxDistance, layerMask, hitTriggers, &hit,
                              nullptr);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius,
                                               const Vector3& direction, float maxDistance,
                                               int layerMask, bool hitTriggers) {
    std::vector<RaycastHit> hits;
    SphereCastAll(origin, radius, direction, hits, maxDistance, layerMask, hitTriggers);
    return hits;
}

void Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                            std::vector<RaycastHit>& out, float maxDistance, int layerMask,
                            bool hitTriggers) {
    out.clear();
    if (Engine::Exists())
        World().SphereCast(origin, radius, direction, maxDistance, layerMask, hitTriggers, nullptr,
                           &out);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              bool hitTriggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask, hitTriggers);
    return out;
}

void Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                            int layerMask, bool hitTriggers) {
    out.clear();
    if (Engine::Exists()) World().Overlap(center, radius, layerMask, hitTriggers, &out);
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, bool hitTriggers) {
    if (!Engine::Exists()) return false;
    // With no output list only the yes or no answer is wanted.
    return World().Overlap(center, radius, layerMask, hitTriggers, nullptr);
}

void Physics::SyncTransforms() {
    if (Engine::Exists()) World().SyncTransforms();
}

void Physics::CollectStaticGeometry(std::vector<Vector3>& vertices, std::vector<int>& indices,
                                    const std::function<bool(const Collider&)>& filter) {
    // The vectors are not cleared here, unlike in the list queries, so a caller can gather onto
    // existing geometry.
    if (Engine::Exists()) World().CollectStaticGeometry(vertices, indices, filter);
}

}  // namespace dash
