/*
 * Carries input from frames to physics steps: Update collects jump presses, and FixedUpdate reads
 * the axes and the crouch key, builds the move and calls the motor. Outside play the motor is
 * still called, so its ground check and animation go on.
 */
#include "game/player/PlayerUserControl.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "game/match/GameController.h"
#include "game/player/PlayerCharacter.h"

namespace dash {

void PlayerUserControl::Start() {
    cam = FindWithTag("MainCamera");
    if (!cam)
        Log::Info(
            "Warning: no main camera found. Third person character needs a Camera tagged "
            "\"MainCamera\", for camera-relative controls.");
    character = gameObject().GetComponent<PlayerCharacter>();
}

void PlayerUserControl::Update() {
    // A frame may pass without a physics step, so a latched press must not be overwritten by a
    // later frame that has none.
    if (!jump) jump = VirtualInput::GetButtonDown(VirtualInput::kJump);
}

Vector3 PlayerUserControl::CameraRelativeMove(float h, float v, const Transform* camera) {
    Vector3 m;
    if (camera) {
        Vector3 flat = camera->forward();
        flat.y = 0;
        const float length = Magnitude(flat);
        // Rescaling keeps full speed under a tilted camera: pitched down 60 degrees, the flat part
        // is 0.5 long and becomes 1. Looking straight down, zero avoids the division and leaves
        // only sideways movement.
        camForward = length > kMinForward ? flat / length : vec3::zero;
        m = v * camForward + h * camera->right();
    } else {
        m = v * vec3::forward + h * vec3::right;
    }
    if (SqrMagnitude(m) > 1) m = glm::normalize(m);
    return m;
}

void PlayerUserControl::FixedUpdate() {
    PlayerCharacter* motor = character.Get();
    if (!motor) return;
    const Vector3 position = transform().position();
    GameController* game = GameController::instance.Get();
    if (!game || !game->isPlaying) {
        // Held still; the jump latch waits for play.
        motor->Move(vec3::zero, false, false, position + kLookDistance * transform().forward());
        return;
    }
    const float h = VirtualInput::GetAxis(VirtualInput::kHorizontal);
    const float v = VirtualInput::GetAxis(VirtualInput::kVertical);
    const bool crouch = Input::GetKey(Key::C);
    const GameObject* camera = cam.Get();
    move = CameraRelativeMove(h, v, camera ? &camera->transform() : nullptr);
    const Vector3 lookDirection =
        lookInCameraDirection && camera ? camera->transform().forward() : transform().forward();
    lookPos = position + kLookDistance * lookDirection;
    motor->Move(move, crouch, jump, lookPos);
    // A press the motor could not use, such as one in the air, is dropped here and not kept for
    // the landing.
    jump = false;
}

}  // namespace dash
