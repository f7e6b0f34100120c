// The city scenes, one per edition key ("Velda", "Torsk", "Mirelo", "Quenbry").
//
// BuildCityScene makes one root object named after the city with a child per
// piece: a unit box renderer scaled to the piece, a static box collider, the
// piece's tag ("Ground", "Road" or untagged), fences grouped under
// "FenceRoot", and four invisible walls ("Boundary") around the ground, so
// that nothing jumps off the map. RegisterCityScenes registers the four builders with the scene
// manager; each builds its city's cached layout (CityStyles.h).
#pragma once

#include "content/cities/CityLayout.h"
#include "engine/core/Scene.h"

namespace dash {

inline constexpr const char* kFenceRootName = "FenceRoot";
inline constexpr const char* kBoundaryName = "Boundary";

/// Adds the city's objects to `scene` (see the top of this file).
void BuildCityScene(Scene& scene, const CityLayout& layout);
/// The static collider of one piece object (a unit box on the scaled object).
void AddCityCollider(GameObject& piece);
/// Four walls, collider only, just outside `bounds`: from below the ground to
/// far above any jump.
void AddBoundary(GameObject& root, const CityRect& bounds);

/// Registers the four city scene builders.
void RegisterCityScenes();

}  // namespace dash
