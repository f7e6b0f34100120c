#include "game/world/SpawnCloud.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace dash {

void SpawnCloud::Start() {
    Log::Info("Waypoint Count:{}", listWaypoint.size());
}

Vector3 SpawnCloud::GetNewCloudPosition() const {
    Vector3 p = transform().position();
    Vector3 s = transform().localScale();
    float a = Random::Range(-1.0f, 1.0f);
    float b = Random::Range(-1.0f, 1.0f);
    return {p.x + a * s.x * 0.5f, p.y, p.z + b * s.z * 0.5f};
}

Vector3 SpawnCloud::GetNewGroundPosition() const {
    if (listWaypoint.empty()) return vec3::zero;
    return listWaypoint[Random::Range(0, static_cast<int>(listWaypoint.size()))];
}

Vector3 SpawnCloud::GetNewGroundPositionAroundObject(const GameObject&, float) const {
    return GetNewGroundPosition();
}

Vector3 SpawnCloud::GetNewGroundPositionAwayFromPlayer(float) const {
    return GetNewGroundPosition();
}

}  // namespace dash
