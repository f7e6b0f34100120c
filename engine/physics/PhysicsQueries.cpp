// Physics queries: rays, sphere casts and sphere overlaps.
//
// Rays and overlaps walk Bullet's broadphase trees (short rays the query grid
// of the static colliders and the list of movers instead) and test the candidates
// with exact closed-form tests (boxes, spheres, capsules; Bullet's own mesh
// raycast for triangle meshes), which is both faster and more precise than
// Bullet's generic convex casts. Sphere casts use Bullet's convex sweep.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/PhysicsWorld.h"

namespace dash {

namespace {

constexpr float kMaxQueryDistance = 1e6f;
// Rays up to this long look through the query grid instead of the broadphase's trees.
constexpr float kShortRay = 16;
// Longer rays whose bounds cover at most this many cells of the query grid may look
// through it as well.
constexpr int64_t kNarrowRayCells = 4;

bool Accepts(const ColliderProxy& p, int layerMask, bool hitTriggers) {
    const Collider& c = *p.collider;
    if (!hitTriggers && c.isTrigger()) return false;
    return (layerMask >> (c.gameObject().layer & 31)) & 1;
}

// ---- Rays in a shape's own frame (origin o, unit direction d) ------------------------

bool RayBox(const btVector3& o, const btVector3& d, float maxT, const btVector3& h, float& t,
            btVector3& n) {
    float tNear = -1e30f, tFar = 1e30f;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        float s = -1;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    if (axis < 0 || tNear < 0 || tNear > maxT) return false;  // inside, behind or too far
    t = tNear;
    n = btVector3(0, 0, 0);
    n[axis] = sign;
    return true;
}

bool RaySphereAt(const btVector3& o, const btVector3& d, const btVector3& c, float r, float maxT,
                 float& t) {
    btVector3 m = o - c;
    float b = m.dot(d);
    float k = m.length2() - r * r;
    if (k < 0) return false;  // starts inside
    float disc = b * b - k;
    if (disc < 0 || b > 0) return false;
    float hit = -b - std::sqrt(disc);
    if (hit < 0 || hit > maxT) return false;
    t = hit;
    return true;
}

bool RayCapsule(const btVector3& o, const btVector3& d, float maxT, float r, float halfHeight,
                int axis, float& t, btVector3& n) {
    auto axial = [&](const btVector3& v) { return v[axis]; };
    auto across = [&](btVector3 v) {
        v[axis] = 0;
        return v;
    };
    // Starting inside: no hit.
    btVector3 onAxis(0, 0, 0);
    onAxis[axis] = std::clamp(axial(o), -halfHeight, halfHeight);
    if ((o - onAxis).length2() < r * r) return false;
    bool found = false;
    float best = maxT;
    // The cylinder's side.
    btVector3 oa = across(o), da = across(d);
    float a = da.length2();
    if (a > 1e-12f) {
        float b = oa.dot(da), c = oa.length2() - r * r;
        float disc = b * b - a * c;
        if (disc >= 0) {
            float hit = (-b - std::sqrt(disc)) / a;
            float y = axial(o) + hit * axial(d);
            if (hit >= 0 && hit <= best && y >= -halfHeight && y <= halfHeight) {
                best = hit;
                found = true;
                n = across(o + d * hit) / r;
            }
        }
    }
    // The caps.
    for (float end : {-halfHeight, halfHeight}) {
        btVector3 c(0, 0, 0);
        c[axis] = end;
        float hit;
        if (RaySphereAt(o, d, c, r, best, hit)) {
            best = hit;
            found = true;
            n = (o + d * hit - c) / r;
        }
    }
    if (found) t = best;
    return found;
}

struct MeshRayCallback : btTriangleRaycastCallback {
    MeshRayCallback(const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
        if (fraction < best) {
            best = fraction;
            bestNormal = normal;
        }
        return fraction;
    }
    float best = 1;
    btVector3 bestNormal{0, 1, 0};
};

/// Ray against one placed shape; `normal` comes back in world space, unit length.
bool RayShape(const btCollisionShape* shape, const ColliderProxy& p, const btTransform& w,
              const btVector3& from, const btVector3& dir, float maxT, float& t,
              btVector3& normal) {
    btVector3 o = w.invXform(from);
    btVector3 d = w.getBasis().transpose() * dir;
    btVector3 n(0, 1, 0);
    bool hit = false;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            hit = RayBox(o, d, maxT,
                         static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, n);
            break;
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(shape)->getRadius();
            hit = RaySphereAt(o, d, btVector3(0, 0, 0), r, maxT, t);
            if (hit) n = (o + d * t) / r;
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            hit = RayCapsule(o, d, maxT, cap->getRadius(), cap->getHalfHeight(), cap->getUpAxis(),
                             t, n);
            break;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            auto* mesh = const_cast<btBvhTriangleMeshShape*>(
                static_cast<const btBvhTriangleMeshShape*>(shape));
            MeshRayCallback cb(o, o + d * maxT);
            mesh->performRaycast(&cb, o, o + d * maxT);
            if (cb.best < 1) {
                hit = true;
                t = cb.best * maxT;
                n = cb.bestNormal;
                if (n.dot(d) > 0) n = -n;
            }
            break;
        }
        default:
            break;
    }
    if (!hit) return false;
    normal = (w.getBasis() * n).normalized();
    return true;
}

template <class F>
struct RayVisitor : btBroadphaseRayCallback {
    explicit RayVisitor(F& f) : visit(f) {}
    bool process(const btBroadphaseProxy* proxy) override {
        visit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    F& visit;
};

/// Calls `fn(shape, worldTransform, proxy)` for each collider of a Bullet object.
template <class F>
bool ForEachShape(const btCollisionObject* obj, F&& fn) {
    if (obj->getUserIndex() == kObjectCollider) {
        auto* p = static_cast<ColliderProxy*>(obj->getUserPointer());
        return fn(p->shape.get(), obj->getWorldTransform(), *p);
    }
    if (obj->getUserIndex() != kObjectBody) return false;
    auto* b = static_cast<BodyProxy*>(obj->getUserPointer());
    for (size_t i = 0; i < b->children.size(); ++i) {
        btTransform w =
            obj->getWorldTransform() * b->compound->getChildTransform(static_cast<int>(i));
        if (fn(b->children[i]->shape.get(), w, *b->children[i])) return true;
    }
    return false;
}

RaycastHit MakeHit(const ColliderProxy& p, const Vector3& point, const Vector3& normal,
                   float distance) {
    RaycastHit h;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.collider = p.collider;
    h.rigidbody = p.rigidbody;
    h.transform = p.rigidbody ? &p.rigidbody->transform() : &p.collider->transform();
    return h;
}

// ---- Sphere overlaps in a shape's own frame (center c) -------------------------------

btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                            const btVector3& c) {
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct MeshSphereCallback : btTriangleCallback {
    MeshSphereCallback(const btVector3& c, float r) : center(c), radius2(r * r) {}
    void processTriangle(btVector3* tri, int, int) override {
        if (touching) return;
        if ((ClosestOnTriangle(center, tri[0], tri[1], tri[2]) - center).length2() <= radius2)
            touching = true;
    }
    btVector3 center;
    float radius2;
    bool touching = false;
};

bool SphereTouchesShape(const btCollisionShape* shape, const ColliderProxy& p, const btTransform& w,
                        const btVector3& worldCenter, float radius) {
    btVector3 c = w.invXform(worldCenter);
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3& h = p.halfExtents;
            btVector3 q(std::clamp(c.x(), -h.x(), h.x()), std::clamp(c.y(), -h.y(), h.y()),
                        std::clamp(c.z(), -h.z(), h.z()));
            return (q - c).length2() <= radius * radius;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(shape)->getRadius() + radius;
            return c.length2() <= r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            int axis = cap->getUpAxis();
            btVector3 v = c;
            v[axis] -= std::clamp(c[axis], -cap->getHalfHeight(), cap->getHalfHeight());
            float r = cap->getRadius() + radius;
            return v.length2() <= r * r;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            MeshSphereCallback cb(c, radius);
            btVector3 ext(radius, radius, radius);
            static_cast<const btBvhTriangleMeshShape*>(shape)->processAllTriangles(&cb, c - ext,
                                                                                   c + ext);
            return cb.touching;
        }
        default:
            return false;
    }
}

/// Depth-first walk of a broadphase tree; stops when `fn` returns true.
template <class F>
bool VisitTree(const btDbvt& tree, const btDbvtVolume& volume,
               std::vector<const btDbvtNode*>& stack, F&& fn) {
    if (!tree.m_root) return false;
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        if (!Intersect(node->volume, volume)) continue;
        if (node->isinternal()) {
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
        } else {
            auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
            if (fn(static_cast<const btCollisionObject*>(proxy->m_clientObject))) return true;
        }
    }
    return false;
}

// ---- Sphere sweeps ----------------------------------------------------------------------

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    /// Collects into `all` (every collider once, at its nearest hit, after what
    /// `all` already holds) or, when it is null, keeps the nearest hit alone.
    /// `length` turns hit fractions into distances.
    SweepCallback(int mask, bool triggers, const std::vector<Collider*>& skip,
                  std::vector<RaycastHit>* all, float length)
        : layerMask(mask),
          hitTriggers(triggers),
          skipped(skip),
          all(all),
          firstSwept(all ? all->size() : 0),
          length(length) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kObjectCollider)
            return Accepts(*static_cast<ColliderProxy*>(obj->getUserPointer()), layerMask,
                           hitTriggers);
        return obj->getUserIndex() == kObjectBody;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const btCollisionObject* obj = r.m_hitCollisionObject;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = PhysicsWorld::ProxyOf(obj, child);
        if (!p || !Accepts(*p, layerMask, hitTriggers)) return m_closestHitFraction;
        if (std::find(skipped.begin(), skipped.end(), p->collider) != skipped.end())
            return m_closestHitFraction;
        btVector3 normal = normalInWorld ? r.m_hitNormalLocal
                                         : obj->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit = MakeHit(*p, ToVec(r.m_hitPointLocal), ToVec(normal.normalized()),
                                 r.m_hitFraction * length);
        if (all) {
            for (size_t i = firstSwept; i < all->size(); ++i) {
                RaycastHit& seen = (*all)[i];
                if (seen.collider != p->collider) continue;
                if (hit.distance < seen.distance) seen = hit;
                return m_closestHitFraction;
            }
            all->push_back(hit);
            return m_closestHitFraction;
        }
        if (!found || r.m_hitFraction < m_closestHitFraction) {
            nearest = hit;
            found = true;
            m_closestHitFraction = r.m_hitFraction;
        }
        return m_closestHitFraction;
    }

    int layerMask;
    bool hitTriggers;
    const std::vector<Collider*>& skipped;
    std::vector<RaycastHit>* all;
    size_t firstSwept;  // all's entries before this are not the sweep's
    float length;
    bool found = false;
    RaycastHit nearest;
};

}  // namespace

// ---- Queries ---------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           int layerMask, bool hitTriggers, RaycastHit* nearest,
                           std::vector<RaycastHit>* all) {
    float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
    PrepareQueries();
    Vector3 d = direction / length;
    float maxT = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBt(origin), dir = ToBt(d), to = from + dir * maxT;

    float bestT = maxT;
    const ColliderProxy* bestProxy = nullptr;
    btVector3 bestNormal;
    // Whether the nearest hit so far is shared by another collider, and whether a mesh
    // was tested (its hit distance depends on the length it is tested over): either
    // makes the answer depend on the order the candidates come in.
    bool tie = false, metMesh = false;
    auto visit = [&](const btCollisionObject* obj) {
        ForEachShape(obj,
                     [&](const btCollisionShape* shape, const btTransform& w, ColliderProxy& p) {
                         if (!shape || !Accepts(p, layerMask, hitTriggers)) return false;
                         if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) metMesh = true;
                         float t;
                         btVector3 n;
                         if (!RayShape(shape, p, w, from, dir, nearest ? bestT : maxT, t, n))
                             return false;
                         if (all) {
                             all->push_back(MakeHit(p, origin + d * t, ToVec(n), t));
                         } else if (!bestProxy || t < bestT) {
                             bestT = t;
                             bestProxy = &p;
                             bestNormal = n;
                             tie = false;
                         } else if (t == bestT) {
                             tie = true;
                         }
                         return false;
                     });
    };
    RayVisitor<decltype(visit)> cb(visit);
    cb.m_rayDirectionInverse = btVector3(dir.x() == 0 ? BT_LARGE_FLOAT : 1 / dir.x(),
                                         dir.y() == 0 ? BT_LARGE_FLOAT : 1 / dir.y(),
                                         dir.z() == 0 ? BT_LARGE_FLOAT : 1 / dir.z());
    for (int i = 0; i < 3; ++i) cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    cb.m_lambda_max = maxT;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    // A long ray over few cells (one dropped from high up) looks through the grid too
    // when only the nearest hit is wanted, and goes to the broadphase after all when
    // the grid's order could have decided the answer. Short rays keep the grid's order.
    const bool shortRay = maxT <= kShortRay;
    const bool narrow = !shortRay && !all && QueryGrid::CellsCovered(lo, hi) <= kNarrowRayCells;
    if (shortRay || narrow) {
        // The objects whose bounds the ray crosses, as the broadphase would hand them over.
        auto crossed = [&](const btVector3& min, const btVector3& max,
                           const btCollisionObject* obj) {
            // Boxes apart from the ray's own box first: a crowd of chasers stands in the
            // same cells, and each of their ground rays meets only its own.
            if (min.x() > hi.x() || max.x() < lo.x() || min.z() > hi.z() || max.z() < lo.z() ||
                min.y() > hi.y() || max.y() < lo.y())
                return;
            const btVector3 bounds[2] = {min, max};
            btScalar tmin = 0;
            if (btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, bounds, tmin, 0, maxT))
                visit(obj);
        };
        grid.Visit(lo, hi,
                   [&](const btCollisionObject* obj, const btVector3& min, const btVector3& max) {
                       crossed(min, max, obj);
                   });
        // Only the movers whose x extent can reach the ray's.
        CopyMovers();
        auto first = std::lower_bound(movers.begin(), movers.end(), lo.x() - moverWidest,
                                      [](const MoverBounds& m, float x) { return m.min.x() < x; });
        for (auto m = first; m != movers.end() && m->min.x() <= hi.x(); ++m)
            crossed(m->min, m->max, m->object);
        if (narrow && (tie || metMesh)) {
            bestT = maxT;
            bestProxy = nullptr;
            broadphase.rayTest(from, to, cb);
        }
    } else {
        broadphase.rayTest(from, to, cb);
    }

    if (all) {
        std::sort(all->begin(), all->end(),
                  [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        return !all->empty();
    }
    if (!bestProxy) return false;
    *nearest = MakeHit(*bestProxy, origin + d * bestT, ToVec(bestNormal), bestT);
    return true;
}

bool PhysicsWorld::Overlap(const Vector3& center, float radius, int layerMask, bool hitTriggers,
                           std::vector<Collider*>* out) {
    if (!(radius >= 0)) return false;
    PrepareQueries();
    btVector3 c = ToBt(center), ext(radius, radius, radius);
    btDbvtVolume volume = btDbvtVolume::FromMM(c - ext, c + ext);
    auto visit = [&](const btCollisionObject* obj) {
        return ForEachShape(
            obj, [&](const btCollisionShape* shape, const btTransform& w, ColliderProxy& p) {
                if (!shape || !Accepts(p, layerMask, hitTriggers)) return false;
                if (!SphereTouchesShape(shape, p, w, c, radius)) return false;
                if (!out) return true;  // any overlap will do
                out->push_back(p.collider);
                return false;
            });
    };
    for (const btDbvt& tree : broadphase.m_sets)
        if (VisitTree(tree, volume, nodeStack, visit)) return true;
    return out && !out->empty();
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, int layerMask, bool hitTriggers,
                              RaycastHit* nearest, std::vector<RaycastHit>* all) {
    float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0) || !(radius > 0)) return false;
    PrepareQueries();
    Vector3 d = direction / length;
    // Sweeps lose precision over very long casts: end them where the world ends.
    float maxT = std::min(maxDistance, kMaxQueryDistance);
    btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (const btDbvt& tree : broadphase.m_sets)
        if (tree.m_root) {
            lo.setMin(tree.m_root->volume.Mins());
            hi.setMax(tree.m_root->volume.Maxs());
        }
    if (lo.x() > hi.x()) return false;  // empty world
    btVector3 mid = (lo + hi) * 0.5f;
    float reach = (ToBt(origin) - mid).length() + (hi - lo).length() * 0.5f + radius;
    maxT = std::min(maxT, reach);

    overlapScratch.clear();
    Overlap(origin, radius, layerMask, hitTriggers, &overlapScratch);
    // What the sphere overlaps at the start comes first, at distance 0.
    if (all)
        for (Collider* c : overlapScratch) all->push_back(MakeHit(*c->proxy_, origin, -d, 0));
    SweepCallback cb(layerMask, hitTriggers, overlapScratch, all, maxT);
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + d * maxT));
    world.convexSweepTest(&sphere, from, to, cb, 0);

    if (all) {
        // The start overlaps (distance 0) stay in front; only the swept hits need sorting,
        // in place (a stable sort would take a buffer).
        std::sort(all->begin() + static_cast<std::ptrdiff_t>(cb.firstSwept), all->end(),
                  [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        return !all->empty();
    }
    if (!cb.found) return false;
    *nearest = cb.nearest;
    return true;
}

}  // namespace dash
