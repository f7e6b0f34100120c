// The camera-distance switch behind the play screen's camera button: near
// (cameraID 0, the rig's own distance) or far (1, twice it). The choice is
// the stored setting "str_cameraID" and applies whenever the play scene starts.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"

namespace dash {

class SimpleProtectCameraFromWallClip;

class CameraController : public Component {
public:
    static constexpr const char* kCameraIdKey = "str_cameraID";

    ClipRef clipClick;  ///< the button's click
    int cameraID = 0;   ///< 0 near, 1 far; the full distance is (cameraID + 1) x the measured one

    /// Finds the wall clip, then InitCameras.
    void Start() override;
    /// Reads the stored choice (a missing key is 0) and applies it.
    void InitCameras();
    /// Sets the wall clip's full distance from cameraID.
    void ActivateCamera();
    /// The button: click, next choice (0, 1, 0, ...), store it, apply it.
    void DoChangeCamera();

private:
    Handle<SimpleProtectCameraFromWallClip> pcfwc;
};

}  // namespace dash
