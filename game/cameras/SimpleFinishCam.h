// The closing shot: once enabled, the finish camera takes the rig over from
// the other rig behaviours on its object (auto, free-look and look-at
// cameras, switched off in every step of the shot) and brings the rig to
// face the runner from the front, a little below it, with a fixed pitch and
// a short camera distance. It glides there in m_LookFromFrontTime
// (m_MoveWithinTime) or approaches at set rates until m_Done. Disabling it
// restores the camera distance and switches the other behaviours back on.
// Starts disabled in the scene; FinishCamStarter switches it with key F.
#pragma once

#include "game/cameras/PivotCameraRig.h"

namespace dash {

class SimpleAutoCam;
class SimpleFreeLookCam;
class SimpleLookatTarget;
class SimpleProtectCameraFromWallClip;

class SimpleFinishCam : public PivotCameraRig {
public:
    bool m_MoveWithinTime = false;          ///< glide in a fixed time, not at rates
    float m_TransformHeightOffset = -0.2f;  ///< units, end height of the rig from the target's
    float m_PivotTiltTarget = -8;           ///< degrees, end pitch (negative looks up)
    float m_WallClipTargetDistance = 1.5f;  ///< units, end camera distance
    float m_LookFromFrontTime = 2;          ///< seconds, the glide's duration
    float m_MoveSpeed = 12;                 ///< position approach rate, per second
    float m_TurnSpeed = 1;                  ///< rotation and distance approach rate, per second
    bool m_Done = false;                    ///< the approach has arrived
    bool m_AlmostDone = false;              ///< arrived but for the last 30 degrees of turn

    /// Finds the other behaviours and asks for a shot.
    void OnEnable() override;
    /// Restores the distance and switches the other behaviours on.
    void OnDisable() override;
    void FollowTarget(float deltaTime) override;

    /// True while a shot runs.
    bool Running() const { return m_LookFromFront; }

private:
    void LookFromFrontTrigger();
    void LookFromFront(float deltaTime);
    void SetOthersEnabled(bool on);
    void Glide(float deltaTime);
    void Approach(float deltaTime);

    bool m_LookFromFrontTrigger = false;
    bool m_LookFromFront = false;
    Vector3 StartTransformPosition{0, 0, 0};
    Quaternion StartTransformRotation{1, 0, 0, 0};
    Quaternion StartPivotRotation{1, 0, 0, 0};
    float StartWallClipDistance = 0;
    Vector3 EndTransformPosition{0, 0, 0};
    Quaternion EndTransformRotation{1, 0, 0, 0};
    Quaternion EndPivotRotation{1, 0, 0, 0};
    float EndWallClipDistance = 0;
    double m_LookFromFrontElappsedTime = 0;  // a double: step sums must reach the duration
    bool transformPositionDone = false;
    bool transformPositionAlmostDone = false;
    bool transformRotationDone = false;
    bool transformRotationAlmostDone = false;
    bool pivotRotationDone = false;
    bool wallClipDone = false;
    Handle<SimpleAutoCam> m_AutoCam;
    Handle<SimpleFreeLookCam> m_FreeCam;
    Handle<SimpleLookatTarget> m_CctvCam;
    Handle<SimpleProtectCameraFromWallClip> m_WallClip;
    Vector3 m_TransformPositionOriginal{0, 0, 0};
};

/// The angle between two rotations in degrees (0 for nearly equal ones).
float AngleBetween(const Quaternion& a, const Quaternion& b);

}  // namespace dash
