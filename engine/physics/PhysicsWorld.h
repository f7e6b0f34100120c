// The Bullet side of the physics service (private to engine/physics).
//
// Every collider in the world has a ColliderProxy. A collider is placed in one
// of two ways: as its own Bullet collision object (static colliders, and every
// trigger, which follow their transforms), or as a child of its rigidbody's
// compound shape. Each btCollisionObject carries its proxy in the user
// pointer; the user index says which kind (kObjectCollider or kObjectBody).
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsContacts.h"
#include "engine/physics/QueryGrid.h"

namespace dash {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion ToQuat(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

inline constexpr int kObjectCollider = 1;
inline constexpr int kObjectBody = 2;

/// Broadphase groups: which kinds of object may pair at all.
enum PhysicsGroup : int {
    kGroupDynamic = 1,
    kGroupStatic = 2,
    kGroupKinematic = 4,
    kGroupStaticTrigger = 8,
    kGroupMovingTrigger = 16,  // a trigger with a rigidbody
};

enum class ColliderRole { Detached, Object, BodyChild };

struct ColliderProxy {
    Collider* collider = nullptr;
    uint64_t id = 0;   // creation order: stable order of callbacks
    size_t index = 0;  // in PhysicsWorld::colliders
    ColliderRole role = ColliderRole::Detached;
    Rigidbody* rigidbody = nullptr;  // owning body (child) or attached body (trigger)
    int childIndex = -1;
    bool leaving = false;            // being taken out of its body
    btVector3 halfExtents{0, 0, 0};  // boxes: exact, without Bullet's margin arithmetic
    std::unique_ptr<btCollisionShape> shape;
    // Mesh colliders: the scaled vertices and the indices Bullet reads from.
    std::vector<btVector3> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btCollisionObject> object;  // own object (role Object)
    size_t watchIndex = 0;                      // in PhysicsWorld::watched (role Object)
    bool riding = false;  // a trigger riding on a body (in PhysicsWorld::riders)
    size_t riderIndex = 0;
    enum class GridState : uint8_t { None, Binned, Large } gridState = GridState::None;
    int gridCells[4] = {0, 0, 0, 0};  // the QueryGrid cells it is binned in: x0, z0, x1, z1
    Vector3 scale{1, 1, 1};
};

struct BodyProxy {
    Rigidbody* rigidbody = nullptr;
    size_t index = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderProxy*> children;
    bool inWorld = false;
    uint64_t stamp = 0;
    // Settings as last applied to Bullet.
    float mass = -1;
    bool useGravity = true;
    bool kinematic = false;
    float drag = -1, angularDrag = -1, dampingDt = 0;
    int constraints = -1;
    int detection = -1;        // the collision detection mode, as an int
    float sweepThreshold = 0;  // continuous: steps longer than this are swept (0: never)
    // A pending MovePosition / MoveRotation.
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition{0, 0, 0};
    Quaternion moveRotation{1, 0, 0, 0};
    Vector3 preStepVelocity{0, 0, 0};
};

/// Combines broadphase groups with the rule that colliders of one body never pair.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct PhysicsWorld;

/// Bullet's world, with two of its per-step walks over every collision object (the
/// bounds update and the kinematic bodies' saved poses) narrowed to the objects that
/// can be active: the bodies in the world and the triggers riding on them. Placed
/// colliders of their own are static and sleep, so the walks skip them anyway; the
/// objects left are visited in the world's own order, as Bullet would.
class StepWorld : public btDiscreteDynamicsWorld {
public:
    StepWorld(PhysicsWorld& owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
              btConstraintSolver* solver, btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), owner_(owner) {}
    void updateAabbs() override;

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    PhysicsWorld& owner_;
    btAlignedObjectArray<btCollisionObject*> active_;  // scratch of updateAabbs
};

struct PhysicsWorld {
    PhysicsWorld();
    ~PhysicsWorld();

    // Membership (called by the components).
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Refresh(Collider& c);
    /// The collider's object or a parent was re-parented: it moves to the body of its
    /// nearest rigidbody now, or out of any body.
    void Reparented(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    /// Applies the rigidbody's fields to Bullet when they changed.
    void ApplySettings(BodyProxy& b);

    void Step(float dt);
    /// Pushes moved transforms of placed colliders and bodies into Bullet.
    /// `stepFollows`: the step comes right after and refreshes the bounds of the moved
    /// bodies and riders itself.
    void SyncTransforms(bool stepFollows = false);
    /// Rebuilds the broadphase trees after many insertions (before queries).
    void PrepareQueries();

    // Queries (PhysicsQueries.cpp).
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 bool hitTriggers, RaycastHit* nearest, std::vector<RaycastHit>* all);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                    float maxDistance, int layerMask, bool hitTriggers, RaycastHit* nearest,
                    std::vector<RaycastHit>* all);
    /// Returns true on the first overlap when `out` is null.
    bool Overlap(const Vector3& center, float radius, int layerMask, bool hitTriggers,
                 std::vector<Collider*>* out);
    // The navmesh's input (PhysicsStaticGeometry.cpp).
    void CollectStaticGeometry(std::vector<Vector3>& vertices, std::vector<int>& indices,
                               const std::function<bool(const Collider&)>& filter);

    /// The collider of a Bullet object (child `childIndex` for bodies), or null.
    static ColliderProxy* ProxyOf(const btCollisionObject* obj, int childIndex);
    /// The body of a rigidbody in the world; null for none or a rigidbody outside it.
    static const BodyProxy* ProxyOf(const Rigidbody* rb) { return rb ? rb->proxy_ : nullptr; }
    /// The shape's world transform of a placed collider.
    btTransform ShapeWorldTransform(const ColliderProxy& p) const;
    /// Where the collider's shape sits in the frame of the body's transform.
    static btTransform LocalPose(const Collider& c, const Transform& body, const Vector3& scale);

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StepWorld world{*this, &dispatcher, &broadphase, &solver, &configuration};
    PairFilter pairFilter;
    Vector3 gravity{0, -9.81f, 0};

    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    /// Colliders placed as their own objects, with the transform stamp last pushed:
    /// kept compact because every step checks them (when a watched transform may
    /// have moved: see Transform::watchedChanges).
    struct Watch {
        Transform* transform;
        uint64_t stamp;
        ColliderProxy* proxy;
    };
    std::vector<Watch> watched;
    uint64_t watchedChangesSeen = ~0ull;  // Transform::watchedChanges() at the last check
    /// The static ones (every placed collider but the triggers riding on bodies), for
    /// short queries; the riders are listed apart.
    QueryGrid grid;
    std::vector<ColliderProxy*> riders;
    /// The bounds of the moving objects (bodies in the world and riders), copied side by
    /// side and sorted by their low x for short queries whenever they may have changed.
    struct MoverBounds {
        btVector3 min, max;
        const btCollisionObject* object;
    };
    std::vector<MoverBounds> movers;
    float moverWidest = 0;       // the largest x extent among them
    uint64_t moversVersion = 1;  // bumped whenever a mover may have moved, come or gone
    uint64_t moversCopied = 0;   // the version `movers` was copied at
    void CopyMovers();
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    uint64_t nextId = 1;
    int insertsSinceOptimize = 0;
    int fixedLeavesOptimized = 0;  // leaves of the broadphase's fixed tree when last rebuilt
    float lastDt = 0.02f;

    ContactTracker contactTracker;

    // Query scratch.
    std::vector<const btDbvtNode*> nodeStack;
    std::vector<Collider*> overlapScratch;

private:
    void Place(ColliderProxy& p, Rigidbody* leaving);
    void Unplace(ColliderProxy& p);
    void PlaceObject(ColliderProxy& p, Rigidbody* attached);
    void RemoveObject(ColliderProxy& p);
    bool BuildShape(ColliderProxy& p, const Vector3& scale);
    void RebuildBody(BodyProxy& b);
    /// The watched colliders' part of SyncTransforms.
    void SyncWatched(bool stepFollows);
    void SweepFastBodies(float dt);
    void RemoveBodyFromWorld(BodyProxy& b);
    void AddBodyToWorld(BodyProxy& b);
    /// Re-places every collider whose nearest rigidbody is `rb` (not `leaving`).
    void ReplaceCollidersOf(Rigidbody& rb, Rigidbody* leaving);
};

/// Removes items[index] by moving the last item into its place (the order is not
/// kept); `reindex(item, index)` tells the moved item where it now stands.
template <class T, class Reindex>
void SwapAndPop(std::vector<T>& items, size_t index, Reindex reindex) {
    std::swap(items[index], items.back());
    reindex(items[index], index);
    items.pop_back();
}

/// Changes whenever the transform or any parent changes placement or parent.
uint64_t ChainStamp(const Transform& t);

}  // namespace dash
