// The city generator: one deterministic function from a style to a layout.
//
// A style is plain data: the ground's extent, the street grid (forced street
// lines plus seeded random spacing), what fills the blocks (lots, heights,
// parks, ramps up to low roofs) and the features that give a city its
// character (a canal with bridges, a diagonal avenue through the start,
// terraces joined by ramps). The generator uses its own std::mt19937 seeded
// from the style, so the same style always gives the same city and the game's
// shared random source is never touched.
//
//   CityLayout velda = GenerateCity(CityStyleFor("Velda"));
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/cities/CityLayout.h"

namespace dash {

/// A street centre line: at x = position (running along z) or at z = position.
struct CityStreetLine {
    float position = 0;
    float width = 10;  ///< full street width [Limit: >= 8]
};

/// Blocks (by index offset from the start's block) raised to `level`.
struct CityTerrace {
    int minI = 0, maxI = 0, minJ = 0, maxJ = 0;  ///< inclusive block offsets
    float level = 5;                             ///< ground top of the terrace, world units
};

// Written as designated initialisers (CityStyles.cpp); members without a default
// value are `{}` so that a style may leave them out.
struct CityStyle {
    std::string name{};
    uint32_t seed = 1;
    CityRect bounds{-330, -10, -270, -10};  ///< ground extent, inside x -340..0, z -280..0
    Vector3 start{0, 1, 0};
    float startHeadingDegrees = 0;

    // Street grid.
    std::vector<CityStreetLine> forcedLinesX{};  ///< streets at x = position
    std::vector<CityStreetLine> forcedLinesZ{};  ///< streets at z = position
    float blockMin = 20, blockMax = 30;          ///< block length between street edges
    float streetWidthMin = 8, streetWidthMax = 10;
    int avenueEvery = 0;  ///< every n-th generated line is an avenue (0: none)
    float avenueWidth = 14;

    // Blocks and buildings.
    float setback = 1.5f;  ///< ground strip between street edge and buildings
    int lotRowsMax = 2;    ///< 1 or 2 rows of lots per block
    float lotLengthMin = 8, lotLengthMax = 14;
    float lotDepthMin = 7;  ///< two rows of lots when the block is twice this deep
    float lotGap = 0;       ///< space between neighbouring buildings (0 or >= 2)
    float heightMin = 8, heightMax = 24;
    float tallChance = 0.1f;  ///< chance of a lot being tall (tallMin..tallMax)
    float tallMin = 28, tallMax = 40;
    int landmarks = 2;  ///< towers of landmarkMin..landmarkMax (out of jump reach)
    float landmarkMin = 62, landmarkMax = 90;
    float steppedChance = 0.3f;  ///< chance of a building of 12+ having a set-back top
    float rampLotChance = 0.4f;  ///< chance per block of a low building with a ramp up
    float stairsChance = 0.5f;   ///< of those ramps, the share drawn as stairs
    float parkChance = 0;        ///< chance of a block being an open park
    float blockFenceChance = 0.1f;
    float fencePanelLength = 8, fenceHeight = 2.4f;
    bool squareAtCenter = false;  ///< leaves the block nearest the centre open

    // Features.
    bool flyover = true;          ///< a raised bridge over one crossing, ramps at both ends
    bool diagonalAvenue = false;  ///< an avenue through the start along its heading
    float diagonalWidth = 12;
    bool canal = false;  ///< the block row between the two forced z lines is water
    float canalDepth = 6;
    float quayWidth = 3;
    int bridgeEvery = 2;  ///< every n-th x street crosses the canal on a bridge
    std::vector<CityTerrace> terraces{};
    bool startOnPlaza = false;  ///< the start's block is an open raised plaza

    std::array<Vector3, CityPiece::kKindCount> palette{};  ///< colour per piece kind
};

CityLayout GenerateCity(const CityStyle& style);

}  // namespace dash
