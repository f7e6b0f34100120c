// The physics world: placing colliders and bodies in Bullet and the fixed step.
// The contact and trigger callbacks that follow a step are in PhysicsContacts.cpp.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace dash {

namespace {

// Two touching surfaces use the average of their friction and of their bounciness.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // Friction 0.2 against 0.6 gives 0.4, whichever object comes first.
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// The center in the collider's own unscaled space; callers multiply it by the scale. A mesh has
// none, because its vertices already lie relative to the transform.
Vector3 CenterOf(const Collider& c) {
    switch (c.kind()) {
        case Collider::Kind::Box:
            return static_cast<const BoxCollider&>(c).center;
        case Collider::Kind::Sphere:
            return static_cast<const SphereCollider&>(c).center;
        case Collider::Kind::Capsule:
            return static_cast<const CapsuleCollider&>(c).center;
        case Collider::Kind::Mesh:
            break;
    }
    return {0, 0, 0};
}

// The user index tells which proxy type the user pointer holds, so it must be read before the
// cast. The result is null for a static collider.
Rigidbody* RigidbodyOf(const btCollisionObject* obj) {
    if (obj->getUserIndex() == kObjectCollider)
        return static_cast<ColliderProxy*>(obj->getUserPointer())->rigidbody;
    if (obj->getUserIndex() == kObjectBody)
        return static_cast<BodyProxy*>(obj->getUserPointer())->rigidbody;
    return nullptr;
}

void ApplyMaterial(btCollisionObject& obj, const PhysicsMaterialRef& material) {
    // A collider without a material gets the values of a default PhysicsMaterial.
    PhysicsMaterial m = material ? *material : PhysicsMaterial{};
    obj.setFriction(m.friction);
    obj.setRestitution(m.bounciness);
}

}  // namespace

// Hashes the version and address of the transform and of each ancestor, so moving a parent or
// changing the parent changes the stamp too. Stamps are compared for equality only; the unsigned
// arithmetic may wrap.
uint64_t ChainStamp(const Transform& t) {
    uint64_t s = 0;
    for (const Transform* p = &t; p; p = p->parent())
        s = s * 0x9E3779B97F4A7C15ull + p->version() * 0x100000001B3ull +
            reinterpret_cast<uintptr_t>(p);
    return s;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both sides must accept the other's group. A kinematic body and a static solid therefore make
    // no pair, while a kinematic body and a static trigger do.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    Rigidbody* r0 = RigidbodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    Rigidbody* r1 = RigidbodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    return !(r0 && r0 == r1);  // the colliders of one body never touch each other
}

PhysicsWorld::PhysicsWorld() {
    // These two callbacks are globals in Bullet, so they hold for every Bullet world in the
    // process.
    gCalculateCombinedFrictionCallback = AverageFriction;
    gCalculateCombinedRestitutionCallback = AverageRestitution;
    world.setGravity(ToBt(gravity));
    // Only active objects get their bounds refreshed each step; static ones are
    // refreshed when they are moved (SyncTransforms).
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
}

PhysicsWorld::~PhysicsWorld() {
    // Bullet's world keeps plain pointers to these objects, so they are taken out before the
    // proxies that own them are destroyed.
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& p : colliders)
        if (p->object) world.removeCollisionObject(p->object.get());
}

// ---- Membership ----------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    if (c.proxy_) return;
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->collider = &c;
    proxy->id = nextId++;
    // The proxy remembers its slot in `colliders`, which lets Unregister remove it without a
    // search.
    proxy->index = colliders.size();
    // Must be set before Place: RebuildBody walks the hierarchy and skips colliders that have no
    // proxy.
    c.proxy_ = proxy.get();
    colliders.push_back(std::move(proxy));
    Place(*c.proxy_, nullptr);
}

void PhysicsWorld::Unregister(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    // Takes the shape out of Bullet while the proxy still exists; SwapAndPop below then frees the
    // proxy, and the one moved into its slot gets the new index.
    Unplace(*p);
    c.proxy_ = nullptr;
    SwapAndPop(colliders, p->index, [](auto& moved, size_t i) { moved->index = i; });
}

// Builds the collider's shape and placement anew from its current settings; does nothing for one
// that is not registered.
void PhysicsWorld::Refresh(Collider& c) {
    if (!c.proxy_) return;
    Unplace(*c.proxy_);
    Place(*c.proxy_, nullptr);
}

void PhysicsWorld::Reparented(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    Rigidbody* rb = c.attachedRigidbody();
    // A rigidbody that has no proxy yet counts as no owner here.
    Rigidbody* owner = rb && rb->proxy_ ? rb : nullptr;
    if (p->role == ColliderRole::BodyChild && p->rigidbody == owner) {
        // Still in the same body (the body moved with it, or it moved within the
        // body): only a new place in the compound needs a rebuild.
        const BodyProxy& b = *owner->proxy_;
        // Worked out the same way as in RebuildBody, so a collider that kept its place compares
        // equal up to rounding.
        const btTransform now = LocalPose(c, owner->transform(), c.transform().lossyScale());
        const btTransform& was = b.compound->getChildTransform(p->childIndex);
        // The tolerances are about 1e-5 units of distance and 0.16 degrees of rotation. The
        // absolute value is needed because q and -q are the same rotation. A changed scale always
        // rebuilds, as it is baked into the shape.
        if (c.transform().lossyScale() != p->scale ||
            (now.getOrigin() - was.getOrigin()).length2() > 1e-10f ||
            std::abs(now.getRotation().dot(was.getRotation())) < 1 - 1e-6f)
            RebuildBody(*owner->proxy_);
        return;
    }
    // A static collider with no body over it, or a trigger riding the same body:
    // its transform stamp moves it at the next step.
    if (p->role == ColliderRole::Object && p->rigidbody == owner) return;
    // The owner or the kind of placement has changed: leave the old one completely before choosing
    // the new one.
    Unplace(*p);
    Place(*p, nullptr);
}

// Decides how a collider enters Bullet: a trigger as an object of its own, a solid one under a
// body as part of that body's compound, any other as a static object. `leaving` names a body being
// removed, which is treated as absent although the hierarchy still has it.
void PhysicsWorld::Place(ColliderProxy& p, Rigidbody* leaving) {
    Collider& c = *p.collider;
    // Set first, so that each path that places nothing leaves the collider marked as outside
    // Bullet.
    p.role = ColliderRole::Detached;
    if (!c.isActiveAndEnabled()) return;  // its OnDisable follows
    Rigidbody* rb = c.attachedRigidbody();
    if (rb == leaving) rb = nullptr;
    BodyProxy* body = rb ? rb->proxy_ : nullptr;
    // Contact response is switched per Bullet object, not per compound child, so a trigger cannot
    // share the body's object with solid colliders.
    if (c.isTrigger()) {
        PlaceObject(p, body ? rb : nullptr);
    } else if (body) {
        // The rebuild finds this collider by walking the hierarchy, and sets its role, shape and
        // child index.
        RebuildBody(*body);
    } else if (rb && rb->isActiveAndEnabled()) {
        // The rigidbody has not entered the world yet (a batch being built): it takes
        // this collider when it does.
    } else {
        // Reached without a rigidbody, or with one that has no proxy and is disabled: the collider
        // stands as a static one.
        PlaceObject(p, nullptr);
    }
}

void PhysicsWorld::Unplace(ColliderProxy& p) {
    if (p.role == ColliderRole::Object) {
        RemoveObject(p);
    } else if (p.role == ColliderRole::BodyChild) {
        p.role = ColliderRole::Detached;
        // The collider is still in the hierarchy, so without this flag the rebuild would take it
        // straight back into the compound.
        p.leaving = true;
        if (p.rigidbody && p.rigidbody->proxy_) RebuildBody(*p.rigidbody->proxy_);
        p.leaving = false;
        // Released only after the rebuild, because the old compound holds a plain pointer to this
        // shape.
        p.shape.reset();
        p.meshArray.reset();
    }
    p.rigidbody = nullptr;
    p.childIndex = -1;
}

// Returns false and leaves the shape empty when there is nothing usable to build. Scale is baked
// into the shape, since Bullet transforms carry only rotation and position.
bool PhysicsWorld::BuildShape(ColliderProxy& p, const Vector3& scale) {
    // The shape goes before the mesh array, which a triangle mesh shape points into.
    p.shape.reset();
    p.meshArray.reset();
    const Collider& c = *p.collider;
    Vector3 s = glm::abs(scale);
    switch (c.kind()) {
        case Collider::Kind::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            // The floor of 1e-3 keeps a flat or zero-sized box from losing its thickness
            // altogether.
            Vector3 half = glm::max(glm::abs(box.size) * s * 0.5f, Vector3(1e-3f));
            auto shape = std::make_unique<btBoxShape>(ToBt(half));
            // The margin takes at most half of the thinnest half extent: 0.02 gives 0.01, while
            // 0.5 stays at 0.04. Bullet keeps the outer size of the box when its margin changes.
            shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
            // Kept for the sphere overlap test, which clamps against these extents.
            p.halfExtents = ToBt(half);
            p.shape = std::move(shape);
            return true;
        }
        case Collider::Kind::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            // A sphere cannot be stretched, so the largest scale axis counts: radius 0.5 at scale
            // (1, 2, 1) becomes 1.
            float r = std::max(std::abs(sphere.radius) * std::max({s.x, s.y, s.z}), 1e-3f);
            p.shape = std::make_unique<btSphereShape>(r);
            return true;
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            int axis = std::clamp(cap.direction, 0, 2);
            // The radius follows the larger of the two scales across the axis; the modulo picks
            // those two axes, for example z and x when the axis is y.
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float r = std::max(std::abs(cap.radius) * across, 1e-3f);
            // Bullet's capsule height leaves out the round ends: height 2 with radius 0.5 gives a
            // cylinder of 1. When the ends take up the whole height, it is 0 and a sphere remains.
            float cylinder = std::max(std::abs(cap.height) * s[axis] - 2 * r, 0.0f);
            if (axis == 0)
                p.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 1)
                p.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else
                p.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return true;
        }
        case Collider::Kind::Mesh: {
            const auto& meshCollider = static_cast<const MeshCollider&>(c);
            const Mesh* mesh = meshCollider.mesh.get();
            if (!mesh || mesh->indices.size() < 3 || mesh->vertices.empty()) return false;
            size_t count = mesh->indices.size() / 3 * 3;
            // Bullet reads vertices through these indices without a range check, so one bad index
            // rejects the whole mesh.
            for (size_t i = 0; i < count; ++i) {
                int v = mesh->indices[i];
                if (v < 0 || v >= static_cast<int>(mesh->vertices.size())) {
                    Log::Info("MeshCollider on '{}': index {} is out of range; no shape", c.name(),
                              v);
                    return false;
                }
            }
            p.meshVertices.clear();
            // Uses the signed scale, not its absolute value, so a mirrored mesh really is
            // mirrored.
            for (const Vector3& v : mesh->vertices) p.meshVertices.push_back(ToBt(v * scale));
            p.meshIndices.assign(mesh->indices.begin(), mesh->indices.begin() + count);
            btIndexedMesh indexed;
            indexed.m_numTriangles = static_cast<int>(count / 3);
            // Bullet stores these pointers and copies nothing. The two arrays live in the proxy
            // and must not be resized while the shape exists.
            indexed.m_triangleIndexBase =
                reinterpret_cast<const unsigned char*>(p.meshIndices.data());
            indexed.m_triangleIndexStride = 3 * sizeof(int);
            indexed.m_numVertices = static_cast<int>(p.meshVertices.size());
            indexed.m_vertexBase = reinterpret_cast<const unsigned char*>(p.meshVertices.data());
            // A btVector3 holds four floats; the stride steps over the unused fourth.
            indexed.m_vertexStride = sizeof(btVector3);
            indexed.m_vertexType = PHY_FLOAT;
            p.meshArray = std::make_unique<btTriangleIndexVertexArray>();
            p.meshArray->addIndexedMesh(indexed, PHY_INTEGER);
            // The constructor builds its tree from the vertices at once, so the arrays must be
            // complete by now. `true` asks for the compressed form of that tree.
            p.shape = std::make_unique<btBvhTriangleMeshShape>(p.meshArray.get(), true);
            return true;
        }
    }
    return false;
}

btTransform PhysicsWorld::ShapeWorldTransform(const ColliderProxy& p) const {
    if (p.role == ColliderRole::Object) return p.object->getWorldTransform();
    if (p.role == ColliderRole::BodyChild && p.rigidbody && p.rigidbody->proxy_) {
        const BodyProxy& b = *p.rigidbody->proxy_;
        return b.body->getWorldTransform() * b.compound->getChildTransform(p.childIndex);
    }
    // Outside Bullet there is only the collider's own transform to go by; its center offset is not
    // included.
    const Transform& t = p.collider->transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// The shape's pose relative to the body, in world units: the body's scale is not divided out. With
// no rotation, a body at x = 10 and a collider at x = 12 with center 1 and scale 2 give 12 + 2 -
// 10 = 4.
btTransform PhysicsWorld::LocalPose(const Collider& c, const Transform& body,
                                    const Vector3& scale) {
    const Quaternion inverse = glm::inverse(body.rotation());
    const Transform& t = c.transform();
    const Quaternion q = t.rotation();
    const Vector3 center = t.position() + q * (scale * CenterOf(c));
    return btTransform(ToBt(inverse * q), ToBt(inverse * (center - body.position())));
}

namespace {
// Like LocalPose, but in world space: the scaled center is rotated with the transform and added to
// its position.
btTransform ObjectPose(const Collider& c, const Vector3& scale) {
    const Transform& t = c.transform();
    Quaternion q = t.rotation();
    return btTransform(ToBt(q), ToBt(t.position() + q * (scale * CenterOf(c))));
}
}  // namespace

void PhysicsWorld::PlaceObject(ColliderProxy& p, Rigidbody* attached) {
    Collider& c = *p.collider;
    Vector3 scale = c.transform().lossyScale();
    // Without a shape the collider simply stays Detached, and nothing is added to any list.
    if (!BuildShape(p, scale)) return;
    p.scale = scale;
    p.object = std::make_unique<btCollisionObject>();
    btCollisionObject& obj = *p.object;
    // Bullet does not own the shape; the proxy keeps it for as long as the object uses it.
    obj.setCollisionShape(p.shape.get());
    obj.setWorldTransform(ObjectPose(c, scale));
    obj.setUserPointer(&p);
    obj.setUserIndex(kObjectCollider);
    ApplyMaterial(obj, c.material());
    int group, mask;
    if (attached) {
        // A trigger riding on a body: moves every step, pairs with everything.
        obj.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
        obj.forceActivationState(DISABLE_DEACTIVATION);
        group = kGroupMovingTrigger;
        // All bits set: the other side's mask still decides, since PairFilter asks both.
        mask = -1;
    } else {
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj.setCollisionFlags(flags);
        // Sleeping static objects are skipped by the per-step bounds update.
        obj.forceActivationState(ISLAND_SLEEPING);
        group = c.isTrigger() ? kGroupStaticTrigger : kGroupStatic;
        // Static triggers also pair with kinematic bodies; static solids do not, as neither side
        // could be pushed.
        mask = c.isTrigger() ? (kGroupDynamic | kGroupKinematic | kGroupMovingTrigger)
                             : (kGroupDynamic | kGroupMovingTrigger);
    }
    world.addCollisionObject(&obj, group, mask);
    p.role = ColliderRole::Object;
    p.rigidbody = attached;
    // Movers and static objects are found in different ways: riders through the sorted list of
    // movers, static ones through the query grid.
    if (attached) {
        p.riding = true;
        p.riderIndex = riders.size();
        riders.push_back(&p);
        ++moversVersion;
    } else {
        grid.Insert(p);
    }
    p.watchIndex = watched.size();
    // The stamp matches the pose just set, so the next sync leaves the object alone until its
    // transform or an ancestor changes.
    watched.push_back({&c.transform(), ChainStamp(c.transform()), &p});
    // Balanced by RemoveWatch in RemoveObject; each watched entry accounts for one.
    c.transform().AddWatch();
    ++insertsSinceOptimize;
}

void PhysicsWorld::RemoveObject(ColliderProxy& p) {
    if (p.riding) {
        // Leaves the list before the object is freed, because CopyMovers and
        // StepWorld::updateAabbs follow each rider's object pointer.
        SwapAndPop(riders, p.riderIndex,
                   [](ColliderProxy* moved, size_t i) { moved->riderIndex = i; });
        p.riding = false;
        ++moversVersion;
    }
    grid.Remove(p);
    if (p.object) {
        world.removeCollisionObject(p.object.get());
        // Must come before SwapAndPop, which puts another collider's entry in this slot.
        watched[p.watchIndex].transform->RemoveWatch();
        SwapAndPop(watched, p.watchIndex,
                   [](Watch& moved, size_t i) { moved.proxy->watchIndex = i; });
    }
    // The object points to the shape and the shape to the mesh array, so they are released in that
    // order.
    p.object.reset();
    p.shape.reset();
    p.meshArray.reset();
    p.role = ColliderRole::Detached;
}

// ---- Bodies ----------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.proxy_) return;
    auto proxy = std::make_unique<BodyProxy>();
    BodyProxy& b = *proxy;
    b.rigidbody = &rb;
    b.index = bodies.size();
    // The mass of 1 and the empty shape only last until RebuildBody below. There is no motion
    // state: Step and SyncTransforms copy poses to and from the transform themselves.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &b.empty);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kObjectBody);
    // Set before the triggers are placed again below, since Place lets them ride only on a body
    // that has a proxy.
    rb.proxy_ = &b;
    bodies.push_back(std::move(proxy));
    RebuildBody(b);
    // Triggers below it now ride on it.
    std::vector<Collider*> found;
    // RebuildBody has collected the solid colliders but passes over triggers, so these are handled
    // separately.
    rb.gameObject().GetComponentsInChildren(found);
    for (Collider* c : found)
        if (c->proxy_ && c->isTrigger() && c->attachedRigidbody() == &rb) {
            Unplace(*c->proxy_);
            Place(*c->proxy_, nullptr);
        }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyProxy* b = rb.proxy_;
    if (!b) return;
    RemoveBodyFromWorld(*b);
    // Saved before the body proxy is freed, as the children have to be placed again afterwards.
    std::vector<ColliderProxy*> children = std::move(b->children);
    // With the proxy gone, nothing done from here on can rebuild the body being removed.
    rb.proxy_ = nullptr;
    // Frees the body and its compound.
    SwapAndPop(bodies, b->index, [](auto& moved, size_t i) { moved->index = i; });
    // The shapes outlive the compound that pointed to them and are dropped only now.
    for (ColliderProxy* p : children) {
        p->role = ColliderRole::Detached;
        p->shape.reset();
        p->meshArray.reset();
        p->rigidbody = nullptr;
    }
    // attachedRigidbody() may still name this body, so it is passed as the one leaving; the solid
    // colliders then become static objects.
    for (ColliderProxy* p : children) Place(*p, &rb);
    // Triggers that rode on it become static ones.
    for (auto& p : colliders)
        if (p->role == ColliderRole::Object && p->rigidbody == &rb) {
            // Neither call adds to or reorders `colliders`, so the loop over it can go on.
            Unplace(*p);
            Place(*p, &rb);
        }
}

void PhysicsWorld::RemoveBodyFromWorld(BodyProxy& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
    // Makes CopyMovers build its list again before the next query that needs it.
    ++moversVersion;
}

void PhysicsWorld::AddBodyToWorld(BodyProxy& b) {
    if (b.inWorld) return;
    // The group is chosen at this moment, so `kinematic` must be current before the body is added.
    if (b.kinematic)
        world.addRigidBody(b.body.get(), kGroupKinematic,
                           kGroupDynamic | kGroupStaticTrigger | kGroupMovingTrigger);
    else
        world.addRigidBody(b.body.get(), kGroupDynamic, -1);
    b.inWorld = true;
    ++moversVersion;
    // Adding resets the gravity of bodies that use the world's.
    if (!b.useGravity) b.body->setGravity(btVector3(0, 0, 0));
}

// Gathers the body's solid colliders from the hierarchy into a new compound, and applies every
// setting again. Used whenever a child joins, leaves or changes its place.
void PhysicsWorld::RebuildBody(BodyProxy& b) {
    Rigidbody& rb = *b.rigidbody;
    // The shape is changed outside the world; adding the body again gives it new bounds and pairs
    // in the broadphase.
    RemoveBodyFromWorld(b);
    // Children that do not come back in the loop below must not keep claiming a place in this
    // compound.
    for (ColliderProxy* p : b.children)
        if (p->role == ColliderRole::BodyChild) p->role = ColliderRole::Detached;
    b.children.clear();
    // `false` leaves out the compound's own bounds tree, so Bullet tests the children one after
    // another.
    auto compound = std::make_unique<btCompoundShape>(false);

    const Transform& bodyTransform = rb.transform();
    Vector3 bodyPosition = bodyTransform.position();
    Quaternion bodyRotation = bodyTransform.rotation();
    std::vector<Collider*> found;
    rb.gameObject().GetComponentsInChildren(found);
    for (Collider* c : found) {
        ColliderProxy* p = c->proxy_;
        if (!p || p->leaving || c->isTrigger() || !c->isActiveAndEnabled()) continue;
        // A collider below a nested rigidbody belongs to that one.
        if (c->attachedRigidbody() != &rb) continue;
        // Bullet's triangle mesh shape cannot move dynamically; a kinematic body may still carry
        // one.
        if (c->kind() == Collider::Kind::Mesh && !rb.isKinematic) {
            Log::Info("MeshCollider on '{}' is static only; the rigidbody leaves it out",
                      c->name());
            continue;
        }
        // It stood alone until now, for example as a static collider before the body was added.
        if (p->role == ColliderRole::Object) RemoveObject(*p);
        // Still a child of another body (re-parented from it): that body lets go
        // of the shape before this one rebuilds it.
        if (p->role == ColliderRole::BodyChild && p->rigidbody != &rb) Unplace(*p);
        Vector3 scale = c->transform().lossyScale();
        if (!BuildShape(*p, scale)) continue;
        compound->addChildShape(LocalPose(*c, bodyTransform, scale), p->shape.get());
        p->role = ColliderRole::BodyChild;
        p->rigidbody = &rb;
        // Must equal the position in the compound: ProxyOf and the queries use one index for both
        // lists. This holds because a collider without a shape is added to neither.
        p->childIndex = static_cast<int>(b.children.size());
        p->scale = scale;
        b.children.push_back(p);
    }
    b.compound = std::move(compound);
    btRigidBody& body = *b.body;
    if (b.children.empty()) {
        // A body without colliders still falls and moves, but touches nothing.
        body.setCollisionShape(&b.empty);
        body.setCollisionFlags(body.getCollisionFlags() |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    } else {
        body.setCollisionShape(b.compound.get());
        body.setCollisionFlags(body.getCollisionFlags() &
                               ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Bullet has one friction and one restitution per object, so the first child's material
        // speaks for the whole body.
        ApplyMaterial(body, b.children.front()->collider->material());
    }
    btTransform pose(ToBt(bodyRotation), ToBt(bodyPosition));
    body.setWorldTransform(pose);
    // Giving both poses the same value keeps Bullet from reading the placement as motion.
    body.setInterpolationWorldTransform(pose);
    // Records the transform as already applied, so the next sync does not take it for a move from
    // outside.
    b.stamp = ChainStamp(bodyTransform);
    b.mass = -1;  // mass properties follow the new shape
    // Before AddBodyToWorld, which picks the collision group from the kinematic state set here.
    ApplySettings(b);
    AddBodyToWorld(b);
}

// Compares the Rigidbody's public settings with the values last given to Bullet and passes on the
// differences. A negative stored mass marks a fresh or rebuilt body and makes every group of
// settings apply.
void PhysicsWorld::ApplySettings(BodyProxy& b) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    bool first = b.mass < 0;
    // Bullet takes a mass of 0 for an object that cannot move, so a dynamic body keeps at least a
    // tiny one.
    float mass = std::max(rb.mass, 1e-4f);
    if (first || mass != b.mass || rb.isKinematic != b.kinematic) {
        bool wasIn = b.inWorld;
        // The collision group is fixed when a body is added, so switching between kinematic and
        // dynamic means taking it out and adding it again.
        if (rb.isKinematic != b.kinematic) RemoveBodyFromWorld(b);
        b.kinematic = rb.isKinematic;
        b.mass = mass;
        if (b.kinematic) {
            body.setCollisionFlags(body.getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            // Clears what the body had as a dynamic one; its motion now comes from the poses it is
            // given.
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            // A sleeping kinematic body would not push what it is moved into.
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() &
                                   ~btCollisionObject::CF_KINEMATIC_OBJECT);
            // Stands in for bodies without colliders: a mass of 2 gives 0.2 about each axis. With
            // children, the compound's own value replaces it.
            btVector3 inertia(mass * 0.1f, mass * 0.1f, mass * 0.1f);
            if (!b.children.empty()) b.compound->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            // Bullet's ordinary state change is ignored while deactivation is disabled, so a body
            // that was kinematic needs the forced one before it can sleep again.
            if (body.getActivationState() == DISABLE_DEACTIVATION)
                body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        // Bullet caches the inertia in world space; this brings it in line with the new mass and
        // the current rotation.
        body.updateInertiaTensor();
        if (wasIn && !b.inWorld) AddBodyToWorld(b);
    }
    if (first || rb.useGravity != b.useGravity) {
        b.useGravity = rb.useGravity;
        int flags = body.getFlags();
        if (b.useGravity) {
            body.setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(gravity));
        } else {
            body.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        // A sleeping body would otherwise not notice that its gravity changed.
        body.activate(true);
    }
    // The conversion below depends on the step length, so a new `dt` calls for new damping even
    // when the drags are unchanged.
    if (first || rb.drag != b.drag || rb.angularDrag != b.angularDrag || lastDt != b.dampingDt) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.dampingDt = lastDt;
        // Each step scales velocity by (1 - dt * drag); Bullet applies (1 - d)^dt.
        auto toDamping = [dt = lastDt](float drag) {
            // With dt = 0.02 and drag 2, 0.96 of the velocity is kept per step; the damping is 1 -
            // 0.96^50, about 0.87, and 0.13^0.02 gives 0.96 again. From drag 50 up nothing is
            // kept.
            float keep = std::max(0.0f, 1.0f - dt * std::max(drag, 0.0f));
            return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
        };
        body.setDamping(toDamping(b.drag), toDamping(b.angularDrag));
    }
    const int detection = static_cast<int>(rb.collisionDetectionMode);
    if (first || detection != b.detection) {
        b.detection = detection;
        // Swept once a step would move it farther than most of its own thickness.
        b.sweepThreshold = 0;
        if (rb.collisionDetectionMode == Rigidbody::CollisionDetectionMode::Continuous &&
            !b.children.empty()) {
            btVector3 lo, hi;
            b.compound->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 half = (hi - lo) * 0.5f;
            // A cube with half extents of 0.5 is swept once it would move more than 0.45 in a
            // step. A threshold of 0 means never.
            b.sweepThreshold = std::max(0.01f, std::min({half.x(), half.y(), half.z()}) * 0.9f);
        }
    }
    if (first || rb.constraints != b.constraints) {
        b.constraints = rb.constraints;
        int c = b.constraints;
        // A factor of 0 blocks an axis and 1 leaves it free.
        btVector3 linear(c & Rigidbody::FreezePositionX ? 0 : 1,
                         c & Rigidbody::FreezePositionY ? 0 : 1,
                         c & Rigidbody::FreezePositionZ ? 0 : 1);
        btVector3 angular(c & Rigidbody::FreezeRotationX ? 0 : 1,
                          c & Rigidbody::FreezeRotationY ? 0 : 1,
                          c & Rigidbody::FreezeRotationZ ? 0 : 1);
        body.setLinearFactor(linear);
        body.setAngularFactor(angular);
        // The factor limits new impulses but leaves existing velocity in place, so that is cleared
        // on frozen axes: (3, -2, 0) with Y frozen becomes (3, 0, 0).
        body.setLinearVelocity(body.getLinearVelocity() * linear);
        body.setAngularVelocity(body.getAngularVelocity() * angular);
    }
}

// ---- The step ----------------------------------------------------------------------

void PhysicsWorld::CopyMovers() {
    // The copy is reused until the version moves on, so a run of raycasts between changes sorts
    // the list once.
    if (moversCopied == moversVersion) return;
    movers.clear();
    auto add = [&](const btCollisionObject* obj) {
        if (const btBroadphaseProxy* h = obj->getBroadphaseHandle())
            movers.push_back({h->m_aabbMin, h->m_aabbMax, obj});
    };
    for (const auto& b : bodies)
        if (b->inWorld) add(b->body.get());
    for (const ColliderProxy* p : riders) add(p->object.get());
    // Raycast runs a binary search on the lower x bound, which needs this order.
    std::sort(movers.begin(), movers.end(),
              [](const MoverBounds& a, const MoverBounds& b) { return a.min.x() < b.min.x(); });
    // Tells Raycast how far back to start: if the widest mover spans 4 and the ray begins at x =
    // 10, one starting below x = 6 cannot reach it.
    moverWidest = 0;
    for (const MoverBounds& m : movers) moverWidest = std::max(moverWidest, m.max.x() - m.min.x());
    moversCopied = moversVersion;
}

// Carries transform changes made outside physics into Bullet. `stepFollows` says that a step comes
// next and will refresh the bounds of active objects, so that work is skipped here.
void PhysicsWorld::SyncTransforms(bool stepFollows) {
    ++moversVersion;
    // A city's colliders stand still: their stamps are read only after a watched
    // transform may have moved.
    if (Transform::watchedChanges() != watchedChangesSeen) {
        watchedChangesSeen = Transform::watchedChanges();
        SyncWatched(stepFollows);
    }
    for (auto& proxy : bodies) {
        BodyProxy& b = *proxy;
        const Transform& t = b.rigidbody->transform();
        uint64_t stamp = ChainStamp(t);
        // Unchanged since the last sync or since Step wrote it: Bullet's pose is the current one.
        if (stamp == b.stamp) continue;
        b.stamp = stamp;
        btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
        // A kinematic body keeps its old interpolation pose, from which Bullet works out the
        // velocity of its move.
        b.body->setWorldTransform(pose);
        // Dynamic bodies are teleported; kinematic ones sweep, so they push.
        if (!b.kinematic) b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
        if (!b.inWorld || stepFollows) continue;  // woken: the step refreshes its bounds
        world.updateSingleAabb(b.body.get());
    }
}

void PhysicsWorld::SyncWatched(bool stepFollows) {
    // By index: a rescaled collider is placed again, which reorders the list.
    for (size_t i = 0; i < watched.size(); ++i) {
        Watch& w = watched[i];
        uint64_t stamp = ChainStamp(*w.transform);
        if (stamp == w.stamp) continue;
        w.stamp = stamp;
        ColliderProxy& p = *w.proxy;
        Vector3 scale = w.transform->lossyScale();
        // Scale is part of the shape, so it needs a new one; position and rotation only need a new
        // pose.
        if (scale != p.scale) {
            Rigidbody* attached = p.rigidbody;
            RemoveObject(p);
            PlaceObject(p, attached);
            // RemoveObject moved the last entry here and PlaceObject appended the new one at the
            // end. At index 0 the unsigned value wraps, and the loop's increment brings it back to
            // 0.
            --i;  // the entry now at i has not been checked
            continue;
        }
        p.object->setWorldTransform(ObjectPose(*p.collider, scale));
        // The step refreshes the bounds of every active object itself (riders always
        // are); only static ones need it here, or a query that comes before the step.
        if (p.riding && stepFollows) continue;
        world.updateSingleAabb(p.object.get());
        // After Bullet's bounds are refreshed, so that the grid and the broadphase agree on where
        // the static object is.
        if (!p.riding) grid.Update(p);
    }
}

void PhysicsWorld::PrepareQueries() {
    // Incremental insertion leaves a poorer tree after a city is built. The broadphase
    // also moves objects that stay put into its fixed tree by inserting them one by one,
    // a couple of steps after they arrive: that tree is rebuilt once they have moved.
    const int fixedLeaves = broadphase.m_sets[1].m_leaves;
    // Rebuilding costs time, so it waits for 256 inserts or a change of 256 leaves in the fixed
    // tree; a few new colliders leave the tree as it is.
    if (insertsSinceOptimize < 256 && std::abs(fixedLeaves - fixedLeavesOptimized) < 256) return;
    broadphase.optimize();
    insertsSinceOptimize = 0;
    fixedLeavesOptimized = broadphase.m_sets[1].m_leaves;
}

// Runs one fixed step: transforms in, settings and requested moves applied, fast bodies slowed,
// Bullet stepped, poses written back, callbacks last. A step of zero or less does nothing,
// callbacks included.
void PhysicsWorld::Step(float dt) {
    if (dt <= 0) return;
    // Set before ApplySettings, which divides by it when converting drag.
    lastDt = dt;
    SyncTransforms(true);
    for (auto& proxy : bodies) {
        BodyProxy& b = *proxy;
        ApplySettings(b);
        btRigidBody& body = *b.body;
        // Comes after the sync, so a requested position or rotation wins over one set on the
        // transform; the part not requested keeps its current value.
        if (b.hasMovePosition || b.hasMoveRotation) {
            btTransform pose = body.getWorldTransform();
            if (b.hasMovePosition) pose.setOrigin(ToBt(b.movePosition));
            if (b.hasMoveRotation) pose.setRotation(ToBt(glm::normalize(b.moveRotation)));
            body.setWorldTransform(pose);
            // A dynamic body jumps to the place; a kinematic one is seen as moving there, and
            // pushes.
            if (!b.kinematic) body.setInterpolationWorldTransform(pose);
            body.activate(true);
        }
        // Taken now because solving contacts in the step changes it.
        b.preStepVelocity = ToVec(body.getLinearVelocity());
    }
    PrepareQueries();
    // Needs the final poses, forces and thresholds of this step, so it comes right before the
    // simulation.
    SweepFastBodies(dt);
    // With 0 substeps Bullet advances by exactly `dt` once and carries no leftover time to the
    // next call.
    world.stepSimulation(dt, 0, dt);
    ++moversVersion;
    for (auto& proxy : bodies) {
        BodyProxy& b = *proxy;
        bool moved = b.hasMovePosition || b.hasMoveRotation;
        b.hasMovePosition = b.hasMoveRotation = false;
        // A kinematic body follows its transform, so it is written back only after a requested
        // move. A dynamic body that sleeps has not moved.
        if (b.kinematic ? !moved : !b.body->isActive()) continue;
        const btTransform& pose = b.body->getWorldTransform();
        Transform& t = b.rigidbody->transform();
        t.SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
        // Without the new stamp, the next sync would take this write for a teleport.
        b.stamp = ChainStamp(t);
    }
    // After the poses are written, so callbacks see the transforms as they stand at the end of the
    // step.
    contactTracker.Collect(dispatcher);
    contactTracker.Deliver();
}

// ---- Bullet's walks over the objects that can be active ----------------------------

void StepWorld::updateAabbs() {
    // The constructor turns this flag off; when it is on, Bullet's full walk over every object is
    // used instead.
    if (getForceUpdateAllAabbs()) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    active_.resize(0);
    // Bodies and riding triggers are the candidates; static colliders are left out, so their
    // number does not add to the cost of a step.
    for (const auto& b : owner_.bodies)
        if (b->inWorld) active_.push_back(b->body.get());
    for (const ColliderProxy* p : owner_.riders) active_.push_back(p->object.get());
    // In the order of the world's own list: the broadphase takes them in turn.
    active_.quickSort([](const btCollisionObject* a, const btCollisionObject* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    for (int i = 0; i < active_.size(); ++i)
        if (active_[i]->isActive()) updateSingleAabb(active_[i]);
}

void StepWorld::saveKinematicState(btScalar timeStep) {
    // Each body keeps its own pose: the order does not matter.
    for (const auto& b : owner_.bodies) {
        btRigidBody& body = *b->body;
        // Bullet derives a kinematic body's velocity from the difference between its last and its
        // current pose.
        if (b->inWorld && body.getActivationState() != ISLAND_SLEEPING && body.isKinematicObject())
            body.saveKinematicState(timeStep);
    }
}

// ---- Continuous collision detection ------------------------------------------------

namespace {

/// The nearest solid collider a sweep meets, other than the swept body's own.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btCollisionObject* self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self_(self) {
        // Reads the swept body's own filter from its broadphase handle, so the body must be in the
        // world; SweepFastBodies checks that first.
        m_collisionFilterGroup = self->getBroadphaseHandle()->m_collisionFilterGroup;
        m_collisionFilterMask = self->getBroadphaseHandle()->m_collisionFilterMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Triggers and bodies without colliders have no contact response and must not stop the
        // sweep.
        if (other == self_ || !other->hasContactResponse()) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self_;
};

}  // namespace

// Bullet sweeps only bodies whose own shape is convex, and ours are compounds: the
// continuous bodies that would move farther than their threshold this step are swept
// here, shape by shape, and slowed so that the step ends where they meet a collider.
void PhysicsWorld::SweepFastBodies(float dt) {
    for (auto& proxy : bodies) {
        BodyProxy& b = *proxy;
        if (b.sweepThreshold <= 0 || !b.inWorld || b.kinematic) continue;
        btRigidBody& body = *b.body;
        // Gravity here is an acceleration, while forces have to be divided by the mass. Together
        // they predict the velocity that the step will integrate to.
        const btVector3 accel = body.getGravity() + body.getTotalForce() * body.getInvMass();
        const btVector3 v = body.getLinearVelocity() + accel * dt;
        const btVector3 motion = v * dt;
        // Against a threshold of 0.45 and with dt = 0.02, a speed of 20 moves 0.4 and is left
        // alone; 30 moves 0.6 and is swept.
        if (motion.length2() <= b.sweepThreshold * b.sweepThreshold) continue;
        // The share of the motion that is free, over all the body's shapes. At 0.25 the velocity
        // becomes v * 0.25 less accel * dt, which the step adds back, so the body covers a quarter
        // of the way.
        float fraction = 1;
        for (size_t i = 0; i < b.children.size(); ++i) {
            const btCollisionShape* shape = b.children[i]->shape.get();
            // Bullet can sweep only convex shapes.
            if (!shape || !shape->isConvex()) continue;
            const btTransform from =
                body.getWorldTransform() * b.compound->getChildTransform(static_cast<int>(i));
            btTransform to = from;
            // The rotation stays as it is at the start: turning during the step is not part of the
            // sweep.
            to.setOrigin(from.getOrigin() + motion);
            SweepCallback hit(&body, from.getOrigin(), to.getOrigin());
            world.convexSweepTest(static_cast<const btConvexShape*>(shape), from, to, hit);
            // The shape that hits first limits the whole body.
            if (hit.hasHit()) fraction = std::min(fraction, hit.m_closestHitFraction);
        }
        // After the step's integration the body has moved `fraction` of the way.
        if (fraction < 1) body.setLinearVelocity(v * fraction - accel * dt);
    }
}

// ---- Bullet objects to colliders ---------------------------------------------------

ColliderProxy* PhysicsWorld::ProxyOf(const btCollisionObject* obj, int childIndex) {
    if (obj->getUserIndex() == kObjectCollider)
        return static_cast<ColliderProxy*>(obj->getUserPointer());
    if (obj->getUserIndex() != kObjectBody) return nullptr;
    auto* b = static_cast<BodyProxy*>(obj->getUserPointer());
    // Callers must be ready for null: a body without colliders has nothing to name.
    if (b->children.empty()) return nullptr;
    // An index that names no child, such as -1 when Bullet reports none, falls back to the first
    // collider.
    if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) childIndex = 0;
    return b->children[childIndex];
}

}  // namespace dash
