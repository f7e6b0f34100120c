// The map view's picture of a city: the layout seen from straight above,
// drawn once per city into a square texture laid over the map image.
//
// The picture follows the map view's projection (MapView::MapPosition): a
// texel shows the world point that the projection puts at its place in the
// image (the picture's top-left corner at the image's, anchored (-50, +50)),
// so a marker sits on the street its item stands on. Each texel
// takes the colour of the highest piece over it: the kind's palette colour
// times the mean of the picture the piece wears in the city (roofs are
// plain), buildings darker the lower they are and edged where they drop
// to something lower; ground below the streets (a canal's floor) is darker.
// Outside the city the picture is a dim, half-transparent wash.
//
//   mapImage->texture = CityMapTextureFor("Velda");
#pragma once

#include <string_view>

#include "content/cities/CityLayout.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Texture.h"

namespace dash {

/// Texels a side of a city's map picture: the map's pixels on the screen
/// (FieldCameras.cpp), so that it is drawn one texel a pixel, sharp.
inline constexpr int kCityMapTexels = 180;

/// Draws the map picture of `layout` (kCityMapTexels square).
TextureRef MakeCityMapTexture(const CityLayout& layout);
/// The map picture of a city by name (as CityLayoutFor), made on first use and kept.
TextureRef CityMapTextureFor(std::string_view edition);

/// The flat colour of a kind of piece on the map (before height shading;
/// roads are never shaded).
Color CityMapColor(const CityLayout& layout, CityPiece::Kind kind);

}  // namespace dash
