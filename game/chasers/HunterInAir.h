// Keeps a chaser's flights short and its links honest.
//
// Before the first frame it switches off the agent's automatic crossing of
// navigation links: an agent stops at a link and waits until a real jump
// carries the body over. Each frame it refreshes the diagnostic flags (and
// logs "FallingDown" while the agent is on a link, off the mesh and the body
// airborne), pushes an airborne chaser forward with a force of 2 while
// capping its horizontal speed at 3, and after more than 5 s in the air
// ("Stack in air", every frame) stretches the motor's ground ray to 50, so
// that the ground below counts and the agent is put back on the mesh.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class HunterAILeg;
class Rigidbody;

class HunterInAir : public Component {
public:
    static constexpr float kAirPush = 2;             ///< forward force while airborne
    static constexpr float kMaxAirSpeed = 3;         ///< horizontal speed cap, units per second
    static constexpr float kMaxAirTime = 5;          ///< seconds before the rescue
    static constexpr float kRescueGroundCheck = 50;  ///< ground-ray length of the rescue

    bool isFalldown = false;
    bool isOnOffMeshLink = false;
    bool isOnMeshLink = false;
    bool isGrounded = false;
    bool isJump = false;

    void Start() override;
    void Update() override;

    float airTime() const { return timeInAir; }

private:
    void CheckFallDownOnOffMeshLink();
    void MoveForwardInAir();
    void CheckStackInAir();

    HunterAILeg* aiLeg = nullptr;
    Rigidbody* rbody = nullptr;
    float timeInAir = 0;
};

}  // namespace dash
