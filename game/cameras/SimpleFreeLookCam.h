// A free-look rig: it follows the runner's position while the player turns
// the view with the pointer axes "Mouse X" (yaw of the rig) and "Mouse Y"
// (pitch of the pivot, clamped to m_TiltMin up and m_TiltMax down). Its
// angles start from the rig's placement when it is enabled, so switching to
// it does not jump the view. While paused (time scale 0) the view holds.
#pragma once

#include "game/cameras/PivotCameraRig.h"

namespace dash {

class SimpleFreeLookCam : public PivotCameraRig {
public:
    float m_MoveSpeed = 12;     ///< position following rate, per second
    float m_TurnSpeed = 1.5f;   ///< degrees per unit of pointer axis [0, 10]
    float m_TurnSmoothing = 0;  ///< smoothing rate of the turns, per second; 0 turns at once
    float m_TiltMax = 30;       ///< degrees, largest downward pitch
    float m_TiltMin = 20;       ///< degrees, largest upward pitch (a positive number)
    bool m_LockCursor = false;  ///< lock and hide the pointer while enabled
    bool m_VerticalAutoReturn = false;  ///< pitch follows the axis and levels on release

    /// Takes the starting angles from the rig's placement; locks or frees the pointer.
    void OnEnable() override;
    /// Frees and shows the pointer.
    void OnDisable() override;
    void Update() override;
    void FollowTarget(float deltaTime) override;

    float lookAngle() const { return m_LookAngle; }  ///< degrees, yaw of the rig
    float tiltAngle() const { return m_TiltAngle; }  ///< degrees, pitch of the pivot

private:
    void HandleRotationMovement();

    float m_LookAngle = 0;
    float m_TiltAngle = 0;
    Vector3 m_PivotEulers{0, 0, 0};
    Quaternion m_PivotTargetRot{1, 0, 0, 0};
    Quaternion m_TransformTargetRot{1, 0, 0, 0};
};

/// An angle in degrees (0..360) as -180..180: 360 less when above 180.
float WrapAngle(float degrees);

}  // namespace dash
