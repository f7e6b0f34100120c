// The play scene's cameras and maps: the camera rig with its behaviours, the
// radar camera, and the HUD's map view, camera button and turning-rule list.
#pragma once

#include "engine/core/Scene.h"
#include "engine/core/Texture.h"

namespace dash {

/// Rig "AutoCam" -> "Pivot" -> "MainCamera" (tagged "MainCamera"), carrying
/// the chase camera, the wall clip, the finish camera (off) and its key.
GameObject* BuildCameraRig(Scene& scene);
/// The radar camera "MiniMapCamera" (drawing into RadarPicture()) and its frame "RaderFrame".
void BuildRadar(Scene& scene);
/// What the radar camera sees, for the HUD to show.
TextureRef RadarPicture();
/// The map view "ImageMap" with the runner's marker and the turning-rule
/// list "DropdownTurnDotType" on `canvas`, the camera-distance button
/// "ButtonCamera" among the on-screen `controls`.
void BuildCameraHud(Scene& scene, GameObject* canvas, GameObject* controls);

/// The map view's marker templates: a crystal's (tag "MarkerCrystal") and a heart's.
TemplateRef CrystalMarkerTemplate();
TemplateRef HeartMarkerTemplate();

}  // namespace dash
