// The map's position sampler. Its object's position and scale mark out a
// horizontal rectangle above the city; once, before its first frame, it
// samples that rectangle on a grid, drops a ray from each point to the
// ground and keeps the ground points that lie on the navigation mesh: the
// waypoint list. Afterwards it answers position queries:
//   GetNewGroundPositionAroundObject(obj, 40)   a waypoint near a chaser
//   GetNewGroundPositionAwayFromPlayer(20)      a clear waypoint far from the runner
//   GetNewCloudPosition()                       a point of the rectangle at its height
// The zero vector means "no ground" and is never a waypoint.
#pragma once

#include <vector>

#include "engine/core/Scene.h"
#include "game/world/WaypointIndex.h"

namespace dash {

class SpawnCloud : public Component {
public:
    int sizeStepWide = 1;          ///< grid step in world units [Limit: >= 1]
    float collisionCheckSize = 4;  ///< radius of the clearance sphere
    bool showWaypoint = false;     ///< leave a marker at every waypoint
    TemplateRef waypointPrefab;    ///< marker template
    /// Made by MakeWaypoint. Read it freely; replacing it is noticed, but an entry
    /// changed in place is not (the "around" query keeps an index of the list).
    std::vector<Vector3> listWaypoint;

    /// Before the spawners and the match controller start.
    int ExecutionOrder() const override { return -20; }
    void Start() override;

    /// A uniformly random point of the rectangle at the cloud's own height.
    Vector3 GetNewCloudPosition() const;
    /// A uniformly random waypoint (zero when the list is empty).
    Vector3 GetNewGroundPosition() const;
    /// A random waypoint strictly closer than `distanceThreshold` to `obj`;
    /// when there is none, logs and returns a random waypoint.
    Vector3 GetNewGroundPositionAroundObject(const GameObject& obj, float distanceThreshold) const;
    /// A random clear waypoint strictly farther than `distanceThreshold` from
    /// the runner; when there is none, logs and returns a random waypoint.
    Vector3 GetNewGroundPositionAwayFromPlayer(float distanceThreshold) const;

    /// Builds the list (Start does this once).
    void MakeWaypoint();
    /// The walkable navmesh point under a sample point, or zero.
    Vector3 GetOnRoadPosition(const Vector3& targetPosition) const;
    /// True when something overlaps the clearance sphere above `w`.
    bool CheckCollision(const Vector3& targetPosition) const;

    /// Milliseconds the last MakeWaypoint took.
    double buildMilliseconds() const { return buildMs_; }

private:
    std::vector<Vector3>& Candidates() const;

    double buildMs_ = 0;
    mutable std::vector<Vector3> candidates_;  // scratch of the queries
    mutable WaypointIndex nearIndex_;          // the waypoints by cell, for the "around" query
};

}  // namespace dash
