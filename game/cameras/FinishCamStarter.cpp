/*
 * Polls for the key every frame and looks the cameras up afresh on a press, so none has to be
 * wired up and missing ones are passed over.
 */
#include "game/cameras/FinishCamStarter.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/cameras/SimpleAutoCam.h"
#include "game/cameras/SimpleFinishCam.h"
#include "game/cameras/SimpleFreeLookCam.h"
#include "game/cameras/SimpleLookatTarget.h"

namespace dash {

void FinishCamStarter::Update() {
    if (!Input::GetKeyDown(Key::F)) return;
    SimpleFinishCam* finish = FindObjectOfType<SimpleFinishCam>();
    if (!finish) return;
    // A finish camera on an inactive object also counts as off, so the press enables it.
    if (!finish->isActiveAndEnabled()) {
        finish->SetEnabled(true);
        return;
    }
    if (auto* cam = FindObjectOfType<SimpleAutoCam>()) cam->SetEnabled(true);
    if (auto* cam = FindObjectOfType<SimpleFreeLookCam>()) cam->SetEnabled(true);
    if (auto* cam = FindObjectOfType<SimpleLookatTarget>()) cam->SetEnabled(true);
    finish->SetEnabled(false);
}

}  // namespace dash
