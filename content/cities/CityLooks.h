// How each city looks beyond its palette (CityStyles.h): its sky, sun and
// haze, and the pattern of its walls and streets. With the palette this
// makes the four editions four places: Velda's clear noon over small
// shuttered windows, Torsk's grey harbour haze over long warehouse
// windows, Mirelo's bright gardens and glass, Quenbry's low golden sun.
#pragma once

#include <string_view>

#include "content/cities/CityLayout.h"
#include "engine/core/Color.h"
#include "engine/core/Texture.h"

namespace dash {

struct CityLook {
    Color skyTop{0.28f, 0.48f, 0.8f, 1};
    Color skyHorizon{0.72f, 0.82f, 0.92f, 1};  ///< also the fog's colour
    float fogStart = 80, fogEnd = 380;
    float sunPitch = 50, sunYaw = -35;  ///< degrees: the sun shines down and along this heading
    Color sunColor{1, 0.96f, 0.88f, 1};
    float sunIntensity = 1;
    Color ambientSky{0.52f, 0.56f, 0.64f, 1};
    Color ambientGround{0.34f, 0.32f, 0.3f, 1};

    // Walls: a grid of windows, one per bay and storey.
    float storey = 3.2f;                 ///< units
    float bay = 2.8f;                    ///< units
    float windowWidth = 0.45f;           ///< share of the bay
    float windowHeight = 0.5f;           ///< share of the storey
    Color glass{0.3f, 0.36f, 0.46f, 1};  ///< multiplied by the wall's colour
    Color trim{0.85f, 0.82f, 0.78f, 1};  ///< the sill under each window
    float paving = 2;                    ///< units per paving slab on open ground
};

/// The look of a city by name ("Velda") or by a name that starts with one;
/// Velda's for anything else.
const CityLook& CityLookFor(std::string_view edition);

/// The pictures a city's pieces wear, drawn from its look (made once per city).
struct CityTextures {
    TextureRef facade;  ///< one bay by one storey
    TextureRef asphalt;
    TextureRef paving;  ///< one slab
    TextureRef steps;   ///< ramps and stairs: stripes across
    TextureRef planks;  ///< fences and bridges
};
const CityTextures& CityTexturesFor(std::string_view edition);
/// The picture a kind of piece wears: facades on buildings, asphalt on roads...
TextureRef WornTexture(const CityTextures& art, CityPiece::Kind kind);

}  // namespace dash
