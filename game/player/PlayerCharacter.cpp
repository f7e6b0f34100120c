#include "game/player/PlayerCharacter.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace dash {

namespace {
constexpr float kTurnCutOff = 3.0f;  // radians; see ConvertMoveInput
constexpr float kLookBodyWeight = 0.2f;
constexpr float kLookHeadWeight = 2.5f;
}  // namespace

Transform* PlayerCharacter::lookTarget() const {
    GameObject* o = lookTarget_.Get();
    return o ? &o->transform() : nullptr;
}

void PlayerCharacter::SetLookTarget(Transform* target) {
    lookTarget_ = target ? &target->gameObject() : nullptr;
}

// ---- Lifecycle ------------------------------------------------------------------

void PlayerCharacter::Start() {
    body_ = gameObject().GetComponent<Rigidbody>();
    collider_ = gameObject().GetComponent<Collider>();
    audio_ = gameObject().GetComponent<AudioSource>();
    animator_ = gameObject().GetComponentInChildren<Animator>();
    if (GameObject* camera = FindWithTag("MainCamera"))
        currentLookPos = camera->transform().position();

    const char* missing = !body_       ? "Rigidbody"
                          : !collider_ ? "Collider"
                          : !audio_    ? "AudioSource"
                          : !animator_ ? "Animator"
                                       : nullptr;
    if (missing)
        Log::Info("PlayerCharacter: '{}' has no {}; the motor does nothing", name(), missing);
    setUpChecked_ = true;
}

void PlayerCharacter::OnEnable() {
    if (lookWeight == 0) StartSequence(BlendLookWeight());
}

void PlayerCharacter::OnDisable() {
    lookWeight = 0;
}

Sequence PlayerCharacter::BlendLookWeight() {
    float t = 0;
    while (t < lookBlendTime) {
        lookWeight = t / lookBlendTime;
        t += Time::deltaTime();
        co_await NextFrame();
    }
    lookWeight = 1;
}

bool PlayerCharacter::Ready() const {
    return setUpChecked_ && body_ && collider_ && audio_ && animator_;
}

// ---- The step -----------------------------------------------------------------------

void PlayerCharacter::Move(Vector3 move, bool crouch, bool jump, const Vector3& lookPos) {
    if (!Ready()) return;
    if (SqrMagnitude(move) > 1) move = glm::normalize(move);
    moveInput = move;
    crouchInput = crouch;
    jumpInput = jump;
    currentLookPos = lookPos;

    velocity = body_->velocity();
    ConvertMoveInput();
    ApplyExtraTurnRotation();
    GroundCheck();
    SetFriction();
    if (onGround)
        HandleGroundedVelocities();
    else
        HandleAirborneVelocities();
    UpdateAnimator();
    body_->SetVelocity(velocity);
}

void PlayerCharacter::ConvertMoveInput() {
    Vector3 local = transform().InverseTransformDirection(moveInput);
    turnAmount = std::atan2(local.x, local.z);
    forwardAmount = local.z;
    // A signed test, as the motor has always had it: input a little to the
    // right of straight back gives no turn, its mirror to the left turns fully.
    if (turnAmount > kTurnCutOff) turnAmount = 0;
}

void PlayerCharacter::ApplyExtraTurnRotation() {
    const AdvancedSettings& a = advancedSettings;
    float factor = a.stationaryTurnSpeed + (a.movingTurnSpeed - a.stationaryTurnSpeed) *
                                               std::clamp(forwardAmount, 0.0f, 1.0f);
    // The radians of turnAmount scale the degree rate as they are.
    transform().RotateAroundUp(turnAmount * factor * Time::deltaTime());
}

void PlayerCharacter::GroundCheck() {
    if (velocity.y < kHalf * jumpPower) {
        onGround = false;
        body_->useGravity = true;
        // The nearest hit that is not a trigger: triggers never count as ground.
        RaycastHit hit;
        Vector3 origin = transform().position() + Vector3(0, kGroundRayLift, 0);
        if (Physics::Raycast(origin, -vec3::up, hit, kGroundRayLength, groundCheckMask, false)) {
            if (velocity.y <= 0) {
                float pull = advancedSettings.groundStickyEffect * Time::deltaTime();
                Vector3 at = transform().position();
                Vector3 to = hit.point + vec3::up * RoundBottomLift(hit.normal) - at;
                float gap = Magnitude(to);
                transform().SetPosition(gap <= pull ? at + to : at + to * (pull / gap));
            }
            onGround = true;
            body_->useGravity = false;
        }
    }
    // Rising fast (a take-off), the ray is not looked at and onGround stays.
    if (!onGround) lastAirTime = Time::time();
}

float PlayerCharacter::RoundBottomLift(const Vector3& groundNormal) const {
    // A rounded bottom on a slope touches the surface uphill of the point
    // below its centre, higher than that point by r (1 / cos(slope) - 1).
    // Pulled all the way onto the point it would sink into the slope, and the
    // push back out along the slope's normal would creep it downhill every
    // step, even standing still. On flat ground the lift is 0.
    float radius = 0;
    const Collider* c = collider_.Get();
    Vector3 scale = transform().lossyScale();
    float widest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    if (c->kind() == Collider::Kind::Capsule)
        radius = static_cast<const CapsuleCollider*>(c)->radius * widest;
    else if (c->kind() == Collider::Kind::Sphere)
        radius = static_cast<const SphereCollider*>(c)->radius * widest;
    float up = std::max(groundNormal.y, 0.2f);
    return radius * (1 / up - 1);
}

void PlayerCharacter::SetFriction() {
    const AdvancedSettings& a = advancedSettings;
    const PhysicsMaterialRef& wanted =
        onGround && SqrMagnitude(moveInput) == 0 ? a.highFrictionMaterial : a.zeroFrictionMaterial;
    // Changing a collider's material rebuilds its body: only on a change.
    if (collider_->material() != wanted) collider_->SetMaterial(wanted);
}

void PlayerCharacter::HandleGroundedVelocities() {
    velocity.y = 0;
    if (SqrMagnitude(moveInput) == 0) velocity.x = velocity.z = 0;

    bool grounded = animator_->GetCurrentAnimatorStateInfo(0).IsName("Grounded");
    bool rested = Time::time() > lastAirTime + advancedSettings.jumpRepeatDelayTime;
    if (!(grounded && rested && jumpInput && !crouchInput)) return;
    audio_->PlayOneShot(seJump);
    onGround = false;
    velocity = {moveInput.x * airSpeed, jumpPower, moveInput.z * airSpeed};
}

void PlayerCharacter::HandleAirborneVelocities() {
    Vector3 airTarget{moveInput.x * airSpeed, velocity.y, moveInput.z * airSpeed};
    velocity = glm::mix(velocity, airTarget, Clamp01(Time::deltaTime() * airControl));
    body_->useGravity = true;
    // A force: the body's mass divides the extra pull.
    Vector3 g = Physics::gravity();
    body_->AddForce(g * gravityMultiplier - g);
}

void PlayerCharacter::UpdateAnimator() {
    Animator& anim = *animator_;
    float dt = Time::deltaTime();
    anim.applyRootMotion = onGround;
    anim.SetFloat("Forward", forwardAmount, kDampTime, dt);
    anim.SetFloat("Turn", turnAmount, kDampTime, dt);
    anim.SetBool("Crouch", crouchInput);
    anim.SetBool("OnGround", onGround);
    if (!onGround) {
        anim.SetFloat("Jump", velocity.y);
    } else {
        // Which leg leads a jump from here: the one about to swing forward.
        float cycle =
            anim.GetCurrentAnimatorStateInfo(0).normalizedTime + advancedSettings.runCycleLegOffset;
        cycle -= std::floor(cycle);
        anim.SetFloat("JumpLeg", (cycle < kHalf ? 1.0f : -1.0f) * forwardAmount);
    }
    anim.speed = onGround && SqrMagnitude(moveInput) > 0 ? animSpeedMultiplier : 1.0f;
}

// ---- Animation hooks ------------------------------------------------------------------

void PlayerCharacter::OnAnimatorMove() {
    if (!Ready()) return;
    Animator& anim = *animator_;
    transform().SetRotation(anim.rootRotation());
    float dt = Time::deltaTime();
    if (onGround && dt > 0) {
        Vector3 v = anim.deltaPosition() * moveSpeedMultiplier / dt;
        v.y = body_->velocity().y;
        body_->SetVelocity(v);
    }
}

void PlayerCharacter::OnAnimatorIK(int layer) {
    if (!animator_) return;
    Animator& anim = *animator_;
    anim.SetLookAtWeight(lookWeight, kLookBodyWeight, kLookHeadWeight);
    if (Transform* target = lookTarget()) currentLookPos = target->position();
    anim.SetLookAtPosition(currentLookPos);
}

}  // namespace dash
