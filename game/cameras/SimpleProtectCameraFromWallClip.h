// Keeps the rig's camera from looking through walls. Late in each frame,
// after the rig has moved, it probes the line from the pivot back to the
// camera, pulls the camera in front of the nearest obstacle quickly
// (clipMoveTime) and lets it glide back out when the line is clear
// (returnTime). The runner's own colliders (those on a rigid body tagged
// dontClipTag) and triggers never count as obstacles.
//
// m_OriginalDist is the camera's full distance behind the pivot: the finish
// camera animates it, SetCameraDistance scales the distance measured at
// creation (the camera-distance setting).
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace dash {

class SimpleProtectCameraFromWallClip : public Component {
public:
    float clipMoveTime = 0.05f;     ///< seconds, smoothing time moving in
    float returnTime = 0.4f;        ///< seconds, smoothing time moving back out
    float sphereCastRadius = 0.1f;  ///< units, radius of the probe
    float closestDistance = 0.5f;   ///< units; the camera never comes closer to the pivot
    std::string dontClipTag = "Player";
    float m_OriginalDist = 0;  ///< units, the full distance (measured at creation)

    /// Runs after the rigs' late steps.
    int ExecutionOrder() const override { return 100; }
    /// Finds the camera and the pivot and measures the camera's distance.
    void Awake() override;
    void LateUpdate() override;

    /// m_OriginalDist = the distance measured at creation x `ratio`.
    void SetCameraDistance(float ratio);
    /// True while an obstacle holds the camera in.
    bool protecting() const { return protecting_; }
    /// The camera's present distance behind the pivot.
    float currentDistance() const { return m_CurrentDist; }
    float defaultDistance() const { return m_DefaultDistance; }

private:
    bool Ignored(const Collider& c) const;

    bool protecting_ = false;
    float m_DefaultDistance = 0;
    float m_CurrentDist = 0;
    float m_MoveVelocity = 0;
    Handle<GameObject> m_Cam;
    Handle<GameObject> m_Pivot;
    // Kept between frames: the probe allocates nothing once warm.
    std::vector<Collider*> overlaps_;
    std::vector<RaycastHit> hits_;
};

/// One step of critically damped smoothing from `current` toward `target`
/// over `smoothTime` seconds (at least 0.0001), `velocity` its state. It
/// never passes the target: it stops on it, with the velocity at 0.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

}  // namespace dash
