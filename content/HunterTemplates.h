// The chasers' object templates and their effects.
//
//   HunterTemplate()   the chaser of the play scene: tag "Hunter", the motor,
//                      driver, brain, recovery, knock-down and red variant
//   KyleTemplate()     the older chaser set (tag "Kyle"): KyleLeg, KyleAILeg
//                      and a KyleJumpSensor volume in front; its target is
//                      set by whoever places it
//   SpawnEffectTemplate(), SparkTemplate()   the bring-in and knock-down effects
#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"

namespace dash {

TemplateRef HunterTemplate();
TemplateRef KyleTemplate();
TemplateRef SpawnEffectTemplate();
TemplateRef SparkTemplate();

/// The chasers' animator controller: "Grounded" (idle to walk by "Forward"),
/// "Airborne" (by "Jump", while "OnGround" is false) and "Death" (on the
/// trigger "Death", from any state, held at its end).
AnimatorControllerRef ChaserController();

/// What every chaser body carries: rigid body (mass 1), capsule (radius
/// 0.35, height 1.8, no friction), animator, audio source, navigation agent
/// (speed 3.5) and a body mesh. Returns the body mesh's object.
GameObject* BuildChaserBody(GameObject& o);

}  // namespace dash
