#include "game/cameras/CameraController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "game/audio/SoundController.h"
#include "game/cameras/SimpleProtectCameraFromWallClip.h"

namespace dash {

void CameraController::Start() {
    pcfwc = FindObjectOfType<SimpleProtectCameraFromWallClip>();
    InitCameras();
}

void CameraController::InitCameras() {
    // Not a decimal integer: GetDecimal logs it and gives 0.
    cameraID = PlayerPrefs::GetDecimal(kCameraIdKey, 0);
    if (cameraID < 0) {
        // A negative choice would put the camera at no distance or in front of the pivot.
        Log::Info("CameraController: stored {} {} is not a camera choice; using 0", kCameraIdKey,
                  cameraID);
        cameraID = 0;
    }
    Log::Info("cameraID:{}", cameraID);
    ActivateCamera();
}

void CameraController::ActivateCamera() {
    if (SimpleProtectCameraFromWallClip* clip = pcfwc.Get())
        clip->SetCameraDistance(static_cast<float>(cameraID) + 1);
}

void CameraController::DoChangeCamera() {
    if (SoundController* se = SoundController::instance.Get()) se->PlayOneShot(clipClick);
    // Any choice of 1 or more turns back to 0 (written so that no value overflows).
    cameraID = cameraID >= 1 ? 0 : cameraID + 1;
    PlayerPrefs::SetString(kCameraIdKey, std::to_string(cameraID));
    PlayerPrefs::Save();  // at once: the choice survives a crash or a kill
    ActivateCamera();
}

}  // namespace dash
