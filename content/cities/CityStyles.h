// The four cities of the editions as data.
//
// Each edition has a CityStyle (its seed, street pattern, heights, colours
// and features; its start is the edition table's runner placement);
// GenerateCity turns it into a layout, cached once per name. CityScene.h
// turns a layout into a scene.
#pragma once

#include <string_view>

#include "content/cities/CityGenerator.h"

namespace dash {

/// The style of a city by name ("Velda") or by a name that starts with it
/// ("Velda Dash Off"); Velda's for anything else.
const CityStyle& CityStyleFor(std::string_view edition);
/// The generated layout of that city, made on first use and kept.
const CityLayout& CityLayoutFor(std::string_view edition);

}  // namespace dash
