// The automatic chase camera on the camera rig (rig -> pivot -> camera).
//
// Each follow step the rig swings round behind the runner, the faster the
// more it already looks the runner's way (by m_TurnDotType), pitches with the
// runner's vertical speed when m_UseTilt is on, turns along the runner's
// heading on the look-forward button (and once at the first step), follows
// the runner's position faster the more it faces against it, and from the
// moment m_LookFromFront is set turns round to look at the runner's front.
// The match controller sets m_UseTilt and m_LookFromFront and places the rig.
// Without a target, a target without a rigid body or with a zero step,
// nothing moves.
#pragma once

#include <string>

#include "game/cameras/PivotCameraRig.h"

namespace dash {

class SimpleAutoCam : public PivotCameraRig {
public:
    /// How the facing of rig and runner scales the turning rate, with d the
    /// dot product of their forward directions.
    enum class TurnDotType {
        Standard = 0,  ///< d: full rate aligned, none at right angles or beyond
        Forward = 1,   ///< (d + 1) / 2: full rate aligned, none facing each other
        Side = 2,      ///< 1 - |d|: full rate at right angles, none aligned or opposed
    };

    float m_MoveSpeed = 12;  ///< position following rate, per second
    float m_TurnSpeed = 1;   ///< yaw turning rate, per second
    TurnDotType m_TurnDotType = TurnDotType::Forward;

    // Tilt
    bool m_UseTilt = false;              ///< pitch follows the runner's vertical speed
    float m_TiltUpMax = 5;               ///< degrees, largest upward pitch
    float m_TiltDownMax = 40;            ///< degrees, largest downward pitch
    float m_TiltSpeed = 4;               ///< pitch turning rate, per second
    float m_TiltVelocityMultiplier = 2;  ///< degrees of pitch per unit/s of falling

    // LookForward
    std::string m_LookForwardButtonName = "Fire2";
    float m_LookForwardSpeed = 2;        ///< turning rate of a look-forward, per second
    bool m_LookForwardWhenStart = true;  ///< one look-forward at the first step

    // LookFromFront
    bool m_LookFromFront = false;  ///< turn to face the runner's front (end of run)

    // Others
    bool m_AutoReturn = false;   ///< keep a 0.1 turning fraction while the runner is slow
    float m_MoveBackSpeed = 36;  ///< following rate when the rig faces against the runner

    /// Keeps a look-forward press made in a frame without a physics step.
    void Update() override;
    void FollowTarget(float deltaTime) override;

    /// True while a look-forward turn is under way.
    bool LookingForward() const { return m_LookForward; }
    /// The position following rate of the last step, per second.
    float TransformMoveAmount() const { return m_TransformMoveAmount; }

private:
    void TurnUpDown(const Vector3& targetVelocity);
    void TurnLeftRight(const Vector3& targetForward, const Vector3& targetVelocity);
    void LookForward(const Vector3& targetForward);
    void LookFromFront(const Vector3& targetForward);
    void AdjustMoveSpeed(const Vector3& targetForward);

    bool m_LookForwardTrigger = false;
    bool m_LookForward = false;
    Vector3 m_LookForwardTarget{0, 0, 1};
    Quaternion m_TransformTargetRotation{1, 0, 0, 0};
    Quaternion m_PivotTargetRotation{1, 0, 0, 0};
    float m_TransformTurnAmount = 0;
    float m_PivotTurnAmount = 0;
    float m_TransformMoveAmount = 0;
    // A press seen by Update that no follow step has taken yet, and the
    // frame of the last press a follow step took (so it is taken once).
    bool pressPending_ = false;
    int64_t pressTakenFrame_ = -1;
};

}  // namespace dash
