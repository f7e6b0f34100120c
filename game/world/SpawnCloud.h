// The map's position sampler: a grid over the object's rectangle, dropped
// onto the ground, keeping the points that lie on the navigation mesh.
#pragma once

#include <vector>

#include "engine/core/Scene.h"

namespace dash {

class SpawnCloud : public Component {
public:
    int sizeStepWide = 1;
    float collisionCheckSize = 4;
    bool showWaypoint = false;
    TemplateRef waypointPrefab;
    std::vector<Vector3> listWaypoint;

    int ExecutionOrder() const override { return -20; }
    void Start() override;

    Vector3 GetNewCloudPosition() const;
    Vector3 GetNewGroundPosition() const;
    Vector3 GetNewGroundPositionAroundObject(const GameObject& obj, float distanceThreshold) const;
    Vector3 GetNewGroundPositionAwayFromPlayer(float distanceThreshold) const;
};

}  // namespace dash
