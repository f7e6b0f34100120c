// The scene switcher with the music and effect players below it, as every
// scene with sound has it (the players survive a switch with it).
#pragma once

#include "engine/core/Scene.h"

namespace dash {

void AddSoundRig(Scene& scene);

}  // namespace dash
