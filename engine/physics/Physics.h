// Physics: colliders, rigid bodies, queries and contact callbacks.
//
// Colliders give an object a shape in the physics world; a Rigidbody on the
// object (or a parent) makes its colliders move under forces. A collider
// without a rigidbody is static: it follows its transform when moved, but
// costs nothing per step otherwise. After each fixed step the engine calls
// OnCollisionEnter/Stay/Exit and OnTriggerEnter/Stay/Exit on every component
// of the objects involved (and of the rigidbody's object for colliders on
// its children). Queries (Raycast, SphereCast, OverlapSphere) see every
// collider that is in the world. Bullet runs underneath; nothing here shows it.
//
//   auto* box = ground->AddComponent<BoxCollider>();
//   box->SetSize({100, 1, 100});
//   RaycastHit hit;
//   if (Physics::Raycast(p, -vec3::up, hit, 50)) ...
//
// Rules worth knowing:
//  - Shape fields are read when the collider enters the world (OnEnable);
//    after that use the setters or call Refresh(). Object scale applies.
//  - Queries start outside shapes: a ray or cast that starts inside a
//    collider does not hit it. Triggers are hit unless hitTriggers is false.
//  - Re-parenting follows the hierarchy: a collider moved under a rigidbody
//    becomes part of it, one moved out from under it becomes static (or
//    part of the next rigidbody above it).
//  - A collider destroyed during a contact ends it silently; one disabled
//    (or whose object is deactivated) ends it with Exit on both sides at the
//    next step. Switching a collider to a trigger ends its contacts the same
//    way; from then on it reports trigger events.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"

namespace dash {

// ---- Layers -----------------------------------------------------------------

inline constexpr int kIgnoreRaycastLayer = 2;
/// Every layer but Ignore Raycast: the default mask of every query.
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr int kAllLayers = ~0;

// ---- Materials and results --------------------------------------------------

/// Surface response. Two touching surfaces use the average of their values.
struct PhysicsMaterial {
    float friction = 0.6f;  ///< 0 slides freely, 1 sticks
    float bounciness = 0;   ///< 0 no bounce, 1 keeps all speed
};
using PhysicsMaterialRef = std::shared_ptr<const PhysicsMaterial>;

class Collider;
class Rigidbody;
struct PhysicsWorld;
struct ColliderProxy;
struct BodyProxy;

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  ///< surface normal at the hit, unit length
    float distance = 0;       ///< from the origin, along the cast
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  ///< the collider's attached rigidbody, if any
    Transform* transform = nullptr;  ///< the rigidbody's transform, else the collider's
};

struct ContactPoint {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  ///< points from the other side toward the receiver
    float separation = 0;     ///< negative while the shapes overlap
};

/// A contact as seen by the receiver: every field describes the OTHER side.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;   ///< the other collider's object
    Transform* transform = nullptr;     ///< the other rigidbody's transform, else the collider's
    Vector3 relativeVelocity{0, 0, 0};  ///< other's velocity minus the receiver's, before the step
    std::vector<ContactPoint> contacts;
};

// ---- Colliders ----------------------------------------------------------------

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh };
    struct Bounds {
        Vector3 min{0, 0, 0};
        Vector3 max{0, 0, 0};
    };

    ~Collider() override;
    Kind kind() const { return kind_; }

    bool isTrigger() const { return trigger_; }
    /// Takes effect at once; a contact in progress ends with Exit at the next step.
    void SetTrigger(bool on);
    const PhysicsMaterialRef& material() const { return material_; }
    /// Null for the default material.
    void SetMaterial(PhysicsMaterialRef material);
    /// The Rigidbody on this object or the nearest parent, or nullptr.
    Rigidbody* attachedRigidbody() const;
    /// World-space bounding box; a point at the object's position while not in the world.
    Bounds bounds() const;
    /// Rebuilds the shape from the fields (after changing them directly).
    void Refresh();
    /// True while the collider takes part in the world.
    bool inWorld() const { return proxy_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    /// Moves it to the body of its new nearest rigidbody (or out of any).
    void OnTransformParentChanged() override;

protected:
    explicit Collider(Kind kind) : kind_(kind) {}

private:
    friend struct PhysicsWorld;
    Kind kind_;
    bool trigger_ = false;
    PhysicsMaterialRef material_;
    ColliderProxy* proxy_ = nullptr;  // owned by the world
};

/// A box of `size` around `center`, both in the object's own space.
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};
    void SetCenter(const Vector3& c) {
        center = c;
        Refresh();
    }
    void SetSize(const Vector3& s) {
        size = s;
        Refresh();
    }
};

/// The largest scale axis scales the radius.
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    Vector3 center{0, 0, 0};
    float radius = 0.5f;
    void SetCenter(const Vector3& c) {
        center = c;
        Refresh();
    }
    void SetRadius(float r) {
        radius = r;
        Refresh();
    }
};

/// `height` is the full length including both caps (at least 2 * radius).
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    Vector3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  ///< axis of the capsule: 0 x, 1 y, 2 z
    void SetCenter(const Vector3& c) {
        center = c;
        Refresh();
    }
    void SetRadius(float r) {
        radius = r;
        Refresh();
    }
    void SetHeight(float h) {
        height = h;
        Refresh();
    }
    void SetDirection(int axis) {
        direction = axis;
        Refresh();
    }
};

/// Static triangle mesh (no rigidbody, or a kinematic one). Front faces only.
class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(Kind::Mesh) {}
    MeshRef mesh;
    void SetMesh(MeshRef m) {
        mesh = std::move(m);
        Refresh();
    }
};

// ---- Rigidbody ------------------------------------------------------------------

/// A moving body made of the colliders on its object and its children
/// (those whose nearest rigidbody it is). Fields are read before each step.
class Rigidbody : public Component {
public:
    enum Constraints : int {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezeRotation = 112,
        FreezePosition = 14,
        FreezeAll = 126,
    };
    enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

    ~Rigidbody() override;

    float mass = 1;  ///< kg, > 0
    bool useGravity = true;
    bool isKinematic = false;  ///< moved by its transform or MovePosition only
    float drag = 0;            ///< linear slow-down per second (0 none)
    float angularDrag = 0.05f;
    int constraints = None;  ///< Constraints flags
    /// Discrete: tested where each step leaves it, so a fast body can pass through a
    /// thin one. Continuous: a step that would carry it farther than its own thickness
    /// is swept, and stops where it meets a collider (for falling bodies).
    enum class CollisionDetectionMode { Discrete, Continuous };
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  ///< radians per second, world frame
    void SetAngularVelocity(const Vector3& w);
    /// The body's pose in the world (its transform's, or a pending move).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Moves the body at the next step: kinematic bodies sweep (and push),
    /// dynamic ones are placed there.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);
    /// World-frame force. Force and Acceleration act over the next step.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Like AddForce, in the body's own frame.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsWorld;
    BodyProxy* proxy_ = nullptr;  // owned by the world
};

// ---- Queries ----------------------------------------------------------------------

class Physics {
public:
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    /// Nearest hit along `direction` (any length but zero) within maxDistance.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction,
        float maxDistance = std::numeric_limits<float>::infinity(),
        int layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
    /// Same as RaycastAll into a caller's vector (cleared first); no allocation once warm.
    static void RaycastAll(const Vector3& origin, const Vector3& direction,
                           std::vector<RaycastHit>& out,
                           float maxDistance = std::numeric_limits<float>::infinity(),
                           int layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
    /// Nearest collider met by a sphere swept along `direction`; colliders
    /// the sphere overlaps at the start are not reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hit,
                           float maxDistance = std::numeric_limits<float>::infinity(),
                           int layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
    /// Every collider met by the swept sphere, nearest first; those overlapped
    /// at the start come first with distance 0 and point = origin.
    static std::vector<RaycastHit> SphereCastAll(
        const Vector3& origin, float radius, const Vector3& direction,
        float maxDistance = std::numeric_limits<float>::infinity(),
        int layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
    /// Same as SphereCastAll into a caller's vector (cleared first); no allocation once warm.
    static void SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                              std::vector<RaycastHit>& out,
                              float maxDistance = std::numeric_limits<float>::infinity(),
                              int layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
    /// Colliders touching or inside the sphere, in no particular order.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                int layerMask = kDefaultRaycastLayers,
                                                bool hitTriggers = true);
    /// Same as OverlapSphere into a caller's vector (cleared first); no allocation once warm.
    static void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                              int layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
    /// True when any collider touches the sphere; stops at the first.
    static bool CheckSphere(const Vector3& center, float radius,
                            int layerMask = kDefaultRaycastLayers, bool hitTriggers = true);

    /// Pushes transforms moved since the last step into the world, so that
    /// queries see them now (the step does this by itself).
    static void SyncTransforms();

    /// World-space triangles of every static (no rigidbody), non-trigger collider
    /// in the world, appended to the vectors (indices three per triangle,
    /// counter-clockwise seen from outside). Boxes give 12 triangles, meshes
    /// their own; spheres and capsules give their bounding box. `filter`
    /// (when given) returns false for colliders to leave out.
    static void CollectStaticGeometry(std::vector<Vector3>& vertices, std::vector<int>& indices,
                                      const std::function<bool(const Collider&)>& filter = {});
};

// ---- The engine system --------------------------------------------------------------

/// Owns the physics world. Each fixed step: pushes moved transforms into the
/// world, steps it by dt, writes dynamic bodies back, then calls the contact
/// and trigger callbacks.
class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    void FixedStep(float dt) override;

    PhysicsWorld& world() { return *world_; }
    /// Colliders and bodies currently in the world (for tests and statistics).
    int colliderCount() const;
    int bodyCount() const;

private:
    std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace dash
