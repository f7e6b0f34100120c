// The four cities of the editions and how they become scenes.
//
// Each edition has a CityStyle (its seed, street pattern, heights, colours
// and features; its start is the edition table's runner placement);
// GenerateCity turns it into a layout, cached once per name.
// BuildCityScene makes one root object named after the city with a child per
// piece: a unit box renderer scaled to the piece, a static box collider, the
// piece's tag ("Ground", "Road" or untagged), fences grouped under
// "FenceRoot". RegisterCityScenes registers one scene per edition key
// ("Velda", "Torsk", "Mirelo", "Quenbry") with the scene manager.
#pragma once

#include <string_view>

#include "content/cities/CityGenerator.h"
#include "engine/core/Scene.h"

namespace dash {

inline constexpr const char* kFenceRootName = "FenceRoot";

/// The style of a city by name ("Velda") or by a name that starts with it
/// ("Velda Dash Off"); Velda's for anything else.
const CityStyle& CityStyleFor(std::string_view edition);
/// The generated layout of that city, made on first use and kept.
const CityLayout& CityLayoutFor(std::string_view edition);

/// Adds the city's objects to `scene` (see the top of this file).
void BuildCityScene(Scene& scene, const CityLayout& layout);
/// The static collider of one piece object (a unit box on the scaled object).
void AddCityCollider(GameObject& piece);

/// Registers the four city scene builders.
void RegisterCityScenes();

}  // namespace dash
