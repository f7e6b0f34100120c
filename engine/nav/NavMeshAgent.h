// A component that walks its object over the navmesh, steered by the crowd.
//
// When enabled it snaps onto the nearest mesh point within 2 units across and 4 up
// and down (moving its object there when updatePosition is on) and forgets any path;
// with no mesh point in reach it stays off the mesh (isOnNavMesh() false) until
// Warp(). SetDestination plans a path; each frame, after Update, the crowd moves the
// agent and (updatePosition) its object, turning it toward its velocity
// (updateRotation). With updatePosition off the agent advances on its own
// (nextPosition()) and follows the object's position, so a motor can steer a body by
// desiredVelocity(). Links: with autoTraverseOffMeshLink the crowd carries the agent
// across; without, the agent stops at the link's start (also when it is sent over a
// link it already stands beside) and reports isOnOffMeshLink() until
// CompleteOffMeshLink(), a Warp() or a ResetPath(). A new destination given while it
// waits there does not release it: it is where the agent walks on from the link's end.
//
// An agent that moves an object carrying a dynamic Rigidbody holds the body on the
// surface: each time it places the object it also stops the body, so gravity builds
// no speed between placements (the mesh can lie a little above the ground).
//
// avoidancePriority (0 most important .. 99 least) maps onto the crowd's separation
// weight: a lower value pushes others aside and yields less itself.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class NavWorld;
class Rigidbody;

class NavMeshAgent : public Component {
public:
    /// Half extents of the box around its position in which an enabled agent looks
    /// for the mesh; the navigation layer snaps path ends with the same box.
    static constexpr Vector3 kPlaceHalfExtents{2.0f, 4.0f, 2.0f};

    struct OffMeshLinkData {
        Vector3 startPos{0, 0, 0};
        Vector3 endPos{0, 0, 0};
        bool valid = false;
    };

    float speed = 3.5f;        ///< units per second
    float angularSpeed = 120;  ///< degrees per second
    float acceleration = 8;    ///< units per second squared
    float radius = 0.5f;
    float height = 2;
    float stoppingDistance = 0;  ///< stops this far short of the destination
    int avoidancePriority = 50;
    /// How carefully it steers around other agents: None not at all; Low samples the
    /// fewest velocities each frame (cheapest), High the most.
    enum class ObstacleAvoidanceType { None, Low, Medium, Good, High };
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::Medium;
    bool updatePosition = true;
    bool updateRotation = true;
    bool autoTraverseOffMeshLink = true;

    Vector3 destination() const { return destination_; }
    /// Plans a path to the nearest mesh point of `target`; false when the agent is off
    /// the mesh or `target` has no mesh point within 4 units across and 50 up or down.
    /// While held at a link it only keeps `target` for after CompleteOffMeshLink().
    /// A destination within 1 unit of the one last planned keeps that plan (its end
    /// slides along the surface to the new point), so that renewing a moving target
    /// every frame does not restart the search every frame.
    bool SetDestination(const Vector3& target);
    /// The crowd's steering velocity; while waiting at a link, across it (horizontally,
    /// toward its end, at `speed`), so that a motor faces the jump.
    Vector3 desiredVelocity() const;
    Vector3 velocity() const;
    bool hasPath() const;
    bool pathPending() const;
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    bool isOnOffMeshLink() const;
    /// Along the known corners to the destination; 0 without a path.
    float remainingDistance() const;
    /// The agent's simulated position (the object's too when updatePosition is on).
    Vector3 nextPosition() const;
    bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped) { isStopped_ = stopped; }

    void ResetPath();
    /// Moves the agent to the mesh point nearest `position` (same search box as when
    /// enabled) and keeps its destination; false, off the mesh, when there is none.
    bool Warp(const Vector3& position);
    /// Ends the link the agent stands on: it is put at the link's end and goes on toward
    /// its destination (the latest one given).
    void CompleteOffMeshLink();
    /// Moves the agent by `offset` over the mesh surface (clamped at its edges).
    void Move(const Vector3& offset);
    OffMeshLinkData currentOffMeshLinkData() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;

    int crowdIndex_ = -1;          // slot in the crowd, -1 while off the mesh
    bool registered_ = false;      // known to the NavWorld (while enabled)
    bool hasDestination_ = false;  // a destination is set (kept across Warp)
    bool isStopped_ = false;
    bool holdingAtLink_ = false;  // stopped at a link's start (automatic traversal off)
    Vector3 destination_{0, 0, 0};
    Vector3 planned_{0, 0, 0};     // the destination of the last path request
    Vector3 lastPlaced_{0, 0, 0};  // the object position the agent last wrote or read
    OffMeshLinkData link_;
    Handle<Rigidbody> body_;  // the object's rigidbody, found when enabled
    // Crowd parameters last sent, to notice changes of the public fields.
    float sentSpeed_ = -1, sentAccel_ = -1, sentRadius_ = -1, sentHeight_ = -1;
    int sentPriority_ = -1;
    ObstacleAvoidanceType sentAvoidance_ = ObstacleAvoidanceType::Medium;
};

}  // namespace dash
