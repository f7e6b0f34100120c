// Marks that only the radar camera draws: a flat red disc over each chaser
// and a cyan hexagon over each crystal, shown while the runner is nearer
// than 45 units to it (MiniMapArrow). They live on the radar's own layer,
// which the main camera leaves out. The radar's plan view shows what lies
// under open sky, so a mark needs to clear only what could be overhead: a
// chaser's hangs high over it (it may walk under a bridge), a crystal's
// just over the gem (a higher arrow would be 45 units from every runner).
// Each kind shares one mesh and one material: all of a kind are one draw call.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

/// The layer of objects drawn by the radar camera alone.
inline constexpr int kRadarLayer = 8;
/// Heights of the marks over the origin of what they mark, world units.
inline constexpr float kChaserMarkHeight = 30;
inline constexpr float kCrystalArrowHeight = 1.5f;

/// Adds the child "RadarMark" (a red disc 5 units across) and its white rim
/// "RadarMarkRim" under it to a chaser.
GameObject* AddChaserRadarMark(GameObject& chaser);
/// Adds the child "RadarArrow" (a cyan hexagon 4 units across, with a
/// MiniMapArrow) to a crystal.
GameObject* AddCrystalRadarArrow(GameObject& crystal);

}  // namespace dash
