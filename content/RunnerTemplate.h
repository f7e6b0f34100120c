// The runner's object template: tag "Player", a capsule body of mass 1 that
// never tips over, an audio source, the animator with the runner's
// controller, the body's renderer with its normal and power-up materials,
// the "PowerHand" objects (off until a power-up shows them) and the
// runner's components.
//
//   GameObject* runner = scene.CreateObject("Player");
//   BuildRunner(*runner);
#pragma once

#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"

namespace dash {

/// The layers the runner's ground ray hits: every city surface (ground,
/// roads, roofs, ramps, stairs, bridges, terraces) lies on the Default layer.
inline constexpr int kRunnerGroundMask = 1 << 0;
inline constexpr float kRunnerRadius = 0.35f;
inline constexpr float kRunnerHeight = 1.8f;  ///< feet at the object's origin

/// Adds the runner's components and children to `runner`.
void BuildRunner(GameObject& runner);
/// The same as a template named "Player".
TemplateRef RunnerTemplate();

/// The body's look outside and during a power-up.
MaterialRef RunnerNormalMaterial();
MaterialRef RunnerPowerUpMaterial();
/// The name of the child that carries the body's renderer.
inline constexpr const char* kRunnerBodyName = "Body";

}  // namespace dash
