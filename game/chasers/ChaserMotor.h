// What the chasers' motors share: a physics-driven humanoid with an animator.
// HunterLeg is the current motor, KyleLeg the older one (game/chasers/legacy).
//
// Once a frame its driver (HunterAILeg, KyleAILeg) calls Move with the navigation
// agent's desired velocity and a jump request. The motor turns the body
// toward the move, checks the ground with a short ray, launches jumps (only
// from the animator's "Grounded" state), adds extra gravity while airborne
// and feeds the animator. It never moves the body along the path: on the
// ground the agent carries it, in the air the rigid body does.
//
// The recovery components tune m_JumpPower and m_GroundCheckDistance.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class Animator;
class Rigidbody;

class ChaserMotor : public Component {
public:
    float m_MovingTurnSpeed = 360;       ///< degrees per second at full forward amount
    float m_StationaryTurnSpeed = 180;   ///< degrees per second when not moving forward
    float m_JumpPower = 12;              ///< take-off speed, units per second
    float m_GravityMultiplier = 2;       ///< gravity factor while airborne [Limit: 1..4]
    float m_RunCycleLegOffset = 0.2f;    ///< phase offset for the leading leg, in cycles
    float m_AnimSpeedMultiplier = 1;     ///< playback speed while walking on ground
    float m_GroundCheckDistance = 0.3f;  ///< length of the ground ray, from 0.1 above the feet
    bool m_IsGrounded = false;           ///< read by the driver and the recovery components

    /// `move` is a world-space vector of any length (scaled down to 1 when
    /// longer); `crouch` only blocks jumping.
    void Move(Vector3 move, bool crouch, bool jump);

    float turnAmount() const { return m_TurnAmount; }        ///< radians, -pi..pi
    float forwardAmount() const { return m_ForwardAmount; }  ///< forward part of the last move
    const Vector3& groundNormal() const { return m_GroundNormal; }

protected:
    /// Finds the rigid body and the animator and keeps the body upright.
    void FindCompanions();
    /// Called at each launched take-off.
    virtual void OnTakeOff() {}

    Rigidbody* m_Rigidbody = nullptr;
    Animator* m_Animator = nullptr;
    float m_OrigGroundCheckDistance = 0.3f;

private:
    static constexpr float k_Half = 0.5f;

    void CheckGroundStatus();
    void ApplyExtraTurnRotation();
    void HandleGroundedMovement(bool crouch, bool jump);
    void HandleAirborneMovement();
    void UpdateAnimator(const Vector3& move);

    float m_TurnAmount = 0;
    float m_ForwardAmount = 0;
    Vector3 m_GroundNormal{0, 0, 0};
};

}  // namespace dash
