/*
 * Shortens the camera's distance behind its pivot while something stands between them. Awake
 * measures the full distance; each LateUpdate then probes backward from the pivot, chooses a
 * target distance and smooths toward it. m_CurrentDist and m_MoveVelocity carry the smoothing from
 * one frame to the next.
 */
#include "game/cameras/SimpleProtectCameraFromWallClip.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/cameras/PivotCameraRig.h"

namespace dash {

// k approximates exp(-x) and stays between 0 and 1 for any positive step, so long frames remain
// stable. From 3 toward 1 at rest, with smoothTime 0.4 and a step of 0.02: omega is 5, x is 0.1, k
// is about 0.905, the velocity becomes about -0.905 and the result is about 2.99.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    float time = std::max(smoothTime, 0.0001f);
    float omega = 2 / time;
    float x = omega * deltaTime;
    float k = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float step = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * step) * k;
    float next = target + (change + step) * k;
    // Passed the target (now on its other side): stop on it.
    if ((current - target) * (next - target) < 0) {
        next = target;
        velocity = 0;
    }
    return next;
}

void SimpleProtectCameraFromWallClip::Awake() {
    GameObject* cam = FindRigCamera(gameObject());
    Transform* pivot = cam ? cam->transform().parent() : nullptr;
    m_Cam = cam;
    m_Pivot = pivot ? &pivot->gameObject() : nullptr;
    if (!cam || !pivot) {
        Log::Info(
            "SimpleProtectCameraFromWallClip: '{}' has no camera on a pivot; nothing is "
            "protected",
            name());
        return;
    }
    // The whole offset counts, but LateUpdate places the camera on the pivot's z axis only: a
    // camera at (0, 3, -4) measures 5 and ends up at (0, 0, -5).
    m_DefaultDistance = glm::length(cam->transform().localPosition());
    m_OriginalDist = m_CurrentDist = m_DefaultDistance;
}

void SimpleProtectCameraFromWallClip::SetCameraDistance(float ratio) {
    m_OriginalDist = m_DefaultDistance * ratio;
}

// The tag is read from the rigid body, not the collider, so every collider attached to a tagged
// body is skipped. A solid collider without a body counts as an obstacle.
bool SimpleProtectCameraFromWallClip::Ignored(const Collider& c) const {
    if (c.isTrigger()) return true;
    const Rigidbody* body = c.attachedRigidbody();
    return body && body->CompareTag(dontClipTag);
}

void SimpleProtectCameraFromWallClip::LateUpdate() {
    GameObject* cam = m_Cam.Get();
    GameObject* pivotObject = m_Pivot.Get();
    if (!cam || !pivotObject) return;
    const Transform& pivot = pivotObject->transform();

    float targetDist = m_OriginalDist;
    const Vector3 forward = pivot.forward();
    // Starting one radius ahead puts the back of the sphere at the pivot. The cast is a radius
    // longer to make up for it: with distance 3 and radius 0.1 it travels 3.1 and its centre ends
    // 3 behind the pivot.
    Vector3 origin = pivot.position() + forward * sphereCastRadius;
    const Vector3 direction = -forward;

    Physics::OverlapSphere(origin, sphereCastRadius, overlaps_, kAllLayers);
    bool startBlocked = std::any_of(overlaps_.begin(), overlaps_.end(),
                                    [this](const Collider* c) { return c && !Ignored(*c); });
    if (startBlocked) {
        // A sphere cast would not report what it starts in: start a little
        // further forward and cast a thin ray back, which meets the
        // obstacle's near face.
        origin += forward * sphereCastRadius;
        Physics::RaycastAll(origin, direction, hits_,
                            std::max(m_OriginalDist - sphereCastRadius, 0.0f), kAllLayers);
    } else {
        Physics::SphereCastAll(origin, sphereCastRadius, direction, hits_,
                               std::max(m_OriginalDist + sphereCastRadius, 0.0f), kAllLayers);
    }

    // Hits come nearest first: the first that counts is the obstacle.
    protecting_ = false;
    for (const RaycastHit& hit : hits_) {
        if (!hit.collider || Ignored(*hit.collider)) continue;
        // Behind the pivot local z is negative, so a hit 2 units back gives a distance of 2. A hit
        // ahead of the pivot gives a negative value, which the closestDistance limit below
        // catches.
        targetDist = -pivot.InverseTransformPoint(hit.point).z;
        protecting_ = true;
        break;
    }

    float smoothTime = m_CurrentDist > targetDist ? clipMoveTime : returnTime;
    // A lowered m_OriginalDist takes effect in the same frame because it caps the result below; a
    // raised one is approached over returnTime.
    m_CurrentDist =
        SmoothDamp(m_CurrentDist, targetDist, m_MoveVelocity, smoothTime, Time::deltaTime());
    // Never closer than closestDistance, even when the full distance is set below it.
    m_CurrentDist = std::max(std::min(m_CurrentDist, m_OriginalDist), closestDistance);
    cam->transform().SetLocalPosition({0, 0, -m_CurrentDist});
}

}  // namespace dash
