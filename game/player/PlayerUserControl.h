// The runner's controller: reads the virtual input and hands a camera-
// relative move to the motor once per physics step.
//
// "Vertical" moves along the camera's forward flattened onto the ground,
// "Horizontal" along the camera's right; the sum is cut to length 1 (no walk
// mode). A "Jump" press in any frame is latched until the next physics step
// in play hands it to the motor, so presses between two steps count as one
// jump and a press during the start wait jumps at the first step of play. C
// held crouches. Outside play the runner gets zero moves and looks ahead.
// Without a camera tagged "MainCamera" it logs a warning once and steers in
// world axes ("Vertical" along +z, "Horizontal" along +x).
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class PlayerCharacter;

class PlayerUserControl : public Component {
public:
    /// The look position lies this far along the look direction.
    static constexpr float kLookDistance = 100;
    /// Flattened camera forwards at or below this length count as zero.
    static constexpr float kMinForward = 0.00001f;

    bool lookInCameraDirection = true;  ///< the head looks where the camera looks
    Vector3 camForward{0, 0, 0};        ///< the camera's forward on the ground plane, unit or zero
    Vector3 move{0, 0, 0};              ///< the move handed to the motor
    bool jump = false;                  ///< the jump latch
    Vector3 lookPos{0, 0, 0};           ///< the look position handed to the motor

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    /// The move for stick values h, v under a camera with these axes (or the
    /// world axes when `camera` is null); sets camForward.
    Vector3 CameraRelativeMove(float h, float v, const Transform* camera);

    Handle<GameObject> cam;  // the main camera's object
    Handle<PlayerCharacter> character;
};

}  // namespace dash
