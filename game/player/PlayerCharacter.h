// The runner's motor: turns a move direction, a crouch flag and a jump flag
// into motion of the runner's rigid body and into its animator's parameters.
//
// On the ground the animation carries the runner (root motion becomes the
// body's horizontal velocity); the motor turns it, checks the ground, swaps
// the collider's friction, jumps, steers in the air and adds extra gravity,
// and aims the head at a look position. It has no input of its own: the
// player input calls Move once per physics step.
//
// The object needs a Rigidbody, one Collider, an AudioSource and an Animator
// (on the object or a child) whose controller has the floats "Forward",
// "Turn", "Jump", "JumpLeg", the bools "Crouch", "OnGround" and a state
// "Grounded". Without one of them the motor logs once and does nothing.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace dash {

class Animator;

class PlayerCharacter : public Component {
public:
    struct AdvancedSettings {
        float stationaryTurnSpeed = 180;  ///< degrees per second per radian of turn, standing
        float movingTurnSpeed = 360;      ///< the same at full forward movement
        PhysicsMaterialRef zeroFrictionMaterial;  ///< while moving or airborne
        PhysicsMaterialRef highFrictionMaterial;  ///< while standing on the ground without input
        float jumpRepeatDelayTime = 0.25f;        ///< seconds after the last airborne moment
        float runCycleLegOffset = 0.2f;  ///< added to the run cycle to pick the leading leg
        float groundStickyEffect = 5;    ///< units per second the body is pulled onto the ground
    };

    static constexpr float kHalf =
        0.5f;  ///< of jumpPower (ground check) and of the run cycle (leg)
    static constexpr float kGroundRayLift = 0.1f;  ///< the ground ray starts this far up
    static constexpr float kGroundRayLength = 0.5f;
    static constexpr float kDampTime = 0.1f;  ///< of "Forward" and "Turn", seconds

    // Designer-set.
    ClipRef seJump;
    float jumpPower = 40;           ///< upward speed at take-off, units per second
    float airSpeed = 6;             ///< horizontal speed aimed at in the air per unit of move
    float airControl = 2;           ///< per second, how fast the air velocity turns to it
    float gravityMultiplier = 2;    ///< [Limit: 1..4] gravity multiple while airborne
    float moveSpeedMultiplier = 1;  ///< [Limit: 0.1..3] scale of root-motion speed
    float animSpeedMultiplier = 1;  ///< [Limit: 0.1..3] playback speed while moving
    AdvancedSettings advancedSettings;
    int groundCheckMask = 0;  ///< layers the ground ray may hit; none by default
    float lookBlendTime = 0;  ///< seconds over which the look-at weight rises to 1
    float lookWeight = 0;     ///< current look-at weight, 0..1

    // Run-time state (written only by the motor).
    /// True while the last ground check found ground. It starts true: the
    /// first check comes with the first physics step, after the first frame's
    /// Update, and a runner placed on the ground is on it from the start.
    bool onGround = true;
    Vector3 currentLookPos{0, 0, 0};
    Vector3 moveInput{0, 0, 0};
    bool crouchInput = false;
    bool jumpInput = false;
    float turnAmount = 0;  ///< radians, the move's angle off the runner's forward
    float forwardAmount = 0;
    Vector3 velocity{0, 0, 0};  ///< working copy of the body's velocity during Move
    float lastAirTime = 0;      ///< game time the runner was last found airborne

    /// When set, the head looks at this object instead of Move's look position.
    Transform* lookTarget() const;
    void SetLookTarget(Transform* target);

    /// One physics step of the motor. `move` is a world direction whose length
    /// (at most 1 is used) is the wanted speed fraction; `lookPos` a world point.
    void Move(Vector3 move, bool crouch, bool jump, const Vector3& lookPos);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnAnimatorMove() override;
    void OnAnimatorIK(int layer) override;

private:
    bool Ready() const;
    void ConvertMoveInput();
    void ApplyExtraTurnRotation();
    void GroundCheck();
    /// How far above the ray's hit point a rounded collider rests on ground of this normal.
    float RoundBottomLift(const Vector3& groundNormal) const;
    void SetFriction();
    void HandleGroundedVelocities();
    void HandleAirborneVelocities();
    void UpdateAnimator();
    Sequence BlendLookWeight();

    Handle<Rigidbody> body_;
    Handle<Collider> collider_;
    Handle<AudioSource> audio_;
    Handle<Animator> animator_;
    Handle<GameObject> lookTarget_;
    bool setUpChecked_ = false;
};

}  // namespace dash
