// The game's scenes, built by code. RegisterScenes() (Scenes.cpp) registers
// every builder with the scene manager and makes the engine systems the
// scenes need (input, physics, navigation); call it once after making the
// Engine. Each scene's builder has a file of its own (FieldScene.cpp,
// MainScene.cpp, LoadingScene.cpp; the cities in cities/CityScene.cpp).
#pragma once

#include "engine/core/Scene.h"

namespace dash {

void RegisterScenes();

/// The play scene: match controller, HUD, runner, camera rig, spawners,
/// sound players and the scene switcher.
void BuildFieldScene(Scene& scene);
/// The title scene.
void BuildMainScene(Scene& scene);
/// The loading scene before the title, with the build's loading controller
/// (content/AdObjects.h).
void BuildLoadingScene(Scene& scene);

/// Names of the HUD's objects, for tests and the run summary.
inline constexpr const char* kCanvasName = "Canvas";

}  // namespace dash
