#include "game/world/SpawnCloud.h"

#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"

namespace dash {

namespace {
constexpr size_t kListRoom = 10000;
// Random draws tried before a full scan: with a share p of passing
// waypoints, all of them fail with probability (1 - p)^64.
constexpr int kRandomTries = 64;

bool IsZero(const Vector3& v) {
    return glm::dot(v, v) < 1e-10f;
}
}  // namespace

void SpawnCloud::Start() {
    MakeWaypoint();
}

std::vector<Vector3>& SpawnCloud::Candidates() const {
    // One list, emptied per query: room for 10000 is made once, not per call.
    if (candidates_.capacity() < kListRoom) candidates_.reserve(kListRoom);
    candidates_.clear();
    return candidates_;
}

void SpawnCloud::MakeWaypoint() {
    auto started = std::chrono::steady_clock::now();
    listWaypoint.clear();
    listWaypoint.reserve(kListRoom);
    nearIndex_.Forget();  // the new list may sit where the old one did, at its size
    const Vector3 p = transform().position();
    const Vector3 s = transform().localScale();
    const int halfX = static_cast<int>(s.x) / 2;
    const int halfZ = static_cast<int>(s.z) / 2;
    const int step = sizeStepWide < 1 ? 1 : sizeStepWide;
    if (sizeStepWide < 1)
        Log::Info("SpawnCloud: sizeStepWide {} is below 1; using 1", sizeStepWide);

    for (int dz = -halfZ; dz < halfZ; dz += step) {
        for (int dx = -halfX; dx < halfX; dx += step) {
            Vector3 w = GetOnRoadPosition({p.x + dx, p.y, p.z + dz});
            if (IsZero(w)) continue;
            listWaypoint.push_back(w);
            if (showWaypoint && waypointPrefab) Instantiate(*waypointPrefab, w, kIdentity);
        }
    }
    buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                   .count();
    Log::Info("Waypoint Count:{}", listWaypoint.size());
}

Vector3 SpawnCloud::GetOnRoadPosition(const Vector3& q) const {
    const float maxDistance = 1.5f * transform().position().y;
    RaycastHit hit;
    if (maxDistance <= 0 || !Physics::Raycast(q, -vec3::up, hit, maxDistance)) return vec3::zero;
    // The probe is the same question an agent attached at the hit point asks:
    // the nearest navmesh point within its snapping box.
    Vector3 onMesh;
    if (!NavMesh::FindNearestPoint(hit.point, NavMeshAgent::kPlaceHalfExtents, onMesh))
        return vec3::zero;
    float dx = hit.point.x - onMesh.x, dz = hit.point.z - onMesh.z;
    return dx * dx + dz * dz < 0.1f ? onMesh : vec3::zero;
}

bool SpawnCloud::CheckCollision(const Vector3& w) const {
    const float r = collisionCheckSize;
    return Physics::CheckSphere(w + Vector3(0, r + 1, 0), r);
}

Vector3 SpawnCloud::GetNewCloudPosition() const {
    const Vector3 p = transform().position();
    const Vector3 s = transform().localScale();
    float a = Random::Range(-1.0f, 1.0f);
    float b = Random::Range(-1.0f, 1.0f);
    return {p.x + a * s.x * 0.5f, p.y, p.z + b * s.z * 0.5f};
}

Vector3 SpawnCloud::GetNewGroundPosition() const {
    if (listWaypoint.empty()) {
        Log::Info("SpawnCloud: the waypoint list is empty; returning the origin");
        return vec3::zero;
    }
    return listWaypoint[Random::Range(0, static_cast<int>(listWaypoint.size()))];
}

Vector3 SpawnCloud::GetNewGroundPositionAroundObject(const GameObject& obj,
                                                     float distanceThreshold) const {
    const Vector3 center = obj.transform().position();
    const float limit = distanceThreshold * distanceThreshold;
    // The same pick as from the list of passing waypoints, without making the list.
    int count = 0;
    if (nearIndex_.MarkNear(listWaypoint, center, distanceThreshold, count)) {
        if (count > 0) return listWaypoint[nearIndex_.TakeMarked(Random::Range(0, count))];
    } else {
        std::vector<Vector3>& candidates = Candidates();
        for (const Vector3& w : listWaypoint)
            if (SqrMagnitude(w - center) < limit) candidates.push_back(w);
        if (!candidates.empty())
            return candidates[Random::Range(0, static_cast<int>(candidates.size()))];
    }
    Log::Info("SpawnClowd:No target around object");
    return GetNewGroundPosition();
}

Vector3 SpawnCloud::GetNewGroundPositionAwayFromPlayer(float distanceThreshold) const {
    GameObject* runner = FindWithTag("Player");
    const Vector3 from = runner ? runner->transform().position() : vec3::zero;
    auto passes = [&](const Vector3& w) {
        return glm::distance(w, from) > distanceThreshold && !CheckCollision(w);
    };
    // A uniform draw that passes is a uniform pick among the passing
    // waypoints; so is the full scan when the draws all fail.
    const int n = static_cast<int>(listWaypoint.size());
    for (int i = 0; i < kRandomTries && n > 0; ++i) {
        const Vector3& w = listWaypoint[Random::Range(0, n)];
        if (passes(w)) return w;
    }
    std::vector<Vector3>& candidates = Candidates();
    for (const Vector3& w : listWaypoint)
        if (passes(w)) candidates.push_back(w);
    if (!candidates.empty())
        return candidates[Random::Range(0, static_cast<int>(candidates.size()))];
    Log::Info("SpawnClowd:No target away from player");
    return GetNewGroundPosition();
}

}  // namespace dash
