// The four edition cities as data: one CityStyle per edition, and the
// layouts generated from them, kept once made.
#include "content/cities/CityStyles.h"

#include <array>
#include <optional>

#include "game/world/AppChanger.h"

namespace dash {

namespace {

using Palette = std::array<Vector3, CityPiece::kKindCount>;
// Order: Ground, Road, Building, Ramp, Stairs, Fence, Bridge, Plaza.

// The styles by edition index. Name, start and heading are filled in from the
// edition table; streets that must pass the start are placed from it too.
std::array<CityStyle, kEditionCount> MakeStyles() {
    const Vector3 velda = Editions()[0].runnerPosition;
    const Vector3 torsk = Editions()[1].runnerPosition;
    const Vector3 quenbry = Editions()[3].runnerPosition;
    constexpr float kPlazaHalf = 15;  // Quenbry's plaza block reaches this far from the start

    std::array<CityStyle, kEditionCount> styles = {{
        // Velda: a dense old town on a tight grid with a central square.
        {.seed = 1201,
         .bounds = {-290, -15, -262, -40},
         .forcedLinesX = {{velda.x, 10}},  // the street the runner starts on
         .blockMin = 16,
         .blockMax = 24,
         .streetWidthMin = 8,
         .streetWidthMax = 9,
         .setback = 1.5f,
         .lotRowsMax = 2,
         .lotLengthMin = 5,
         .lotLengthMax = 9,
         .lotGap = 0,
         .heightMin = 9.6f,  // three to eight storeys
         .heightMax = 25.6f,
         .tallChance = 0.04f,
         .tallMin = 28,
         .tallMax = 38,
         .landmarks = 2,
         .landmarkMin = 62,
         .landmarkMax = 80,
         .steppedChance = 0.4f,
         .rampLotChance = 0.5f,
         .stairsChance = 0.5f,
         .blockFenceChance = 0.12f,
         .squareAtCenter = true,
         .palette = Palette{{{0.62f, 0.58f, 0.50f},
                             {0.42f, 0.40f, 0.38f},
                             {0.80f, 0.62f, 0.42f},
                             {0.55f, 0.45f, 0.35f},
                             {0.62f, 0.52f, 0.42f},
                             {0.15f, 0.15f, 0.17f},
                             {0.58f, 0.55f, 0.50f},
                             {0.76f, 0.70f, 0.60f}}}},
        // Torsk: a harbour town split by a canal with quays, bridges and warehouses.
        {.seed = 2417,
         .bounds = {-300, -15, -238, -12},
         .forcedLinesX = {{torsk.x, 10}},          // the street the runner starts on
         .forcedLinesZ = {{-122, 10}, {-78, 10}},  // the canal's row lies between them
         .blockMin = 18,
         .blockMax = 26,
         .streetWidthMin = 9,
         .streetWidthMax = 11,
         .setback = 2,
         .lotRowsMax = 2,
         .lotLengthMin = 9,  // long warehouses
         .lotLengthMax = 16,
         .lotDepthMin = 7,
         .lotGap = 2.5f,
         .heightMin = 7,
         .heightMax = 16,
         .tallChance = 0.12f,
         .tallMin = 16,
         .tallMax = 26,
         .landmarks = 1,
         .landmarkMin = 64,
         .landmarkMax = 72,
         .steppedChance = 0.6f,
         .rampLotChance = 0.6f,
         .stairsChance = 0.3f,
         .blockFenceChance = 0.2f,
         .fencePanelLength = 5,
         .fenceHeight = 2.2f,
         .canal = true,
         .canalDepth = 6,
         .quayWidth = 3,
         .bridgeEvery = 2,
         .palette = Palette{{{0.45f, 0.48f, 0.50f},
                             {0.25f, 0.27f, 0.30f},
                             {0.62f, 0.27f, 0.20f},
                             {0.50f, 0.50f, 0.45f},
                             {0.55f, 0.50f, 0.45f},
                             {0.80f, 0.75f, 0.20f},
                             {0.30f, 0.40f, 0.50f},
                             {0.50f, 0.50f, 0.50f}}}},
        // Mirelo: a garden city with parks, towers and a diagonal avenue
        // through the start along the runner's heading.
        {.seed = 3391,
         .bounds = {-330, -10, -272, -12},
         .blockMin = 22,
         .blockMax = 30,
         .streetWidthMin = 10,
         .streetWidthMax = 12,
         .avenueEvery = 3,
         .avenueWidth = 14,
         .setback = 3,
         .lotRowsMax = 2,
         .lotLengthMin = 6,
         .lotLengthMax = 10,
         .lotGap = 2.5f,
         .heightMin = 8,
         .heightMax = 24,
         .tallChance = 0.15f,
         .tallMin = 28,
         .tallMax = 40,
         .landmarks = 4,
         .landmarkMin = 60,
         .landmarkMax = 95,
         .steppedChance = 0.7f,
         .rampLotChance = 0.6f,
         .stairsChance = 0.5f,
         .parkChance = 0.22f,
         .blockFenceChance = 0.15f,
         .diagonalAvenue = true,
         .diagonalWidth = 12,
         .palette = Palette{{{0.38f, 0.60f, 0.30f},
                             {0.55f, 0.55f, 0.55f},
                             {0.90f, 0.90f, 0.86f},
                             {0.70f, 0.70f, 0.70f},
                             {0.76f, 0.74f, 0.70f},
                             {0.20f, 0.40f, 0.18f},
                             {0.75f, 0.75f, 0.78f},
                             {0.30f, 0.66f, 0.30f}}}},
        // Quenbry: a hill town of terraces joined by street ramps and stairs,
        // its start on a raised plaza.
        {.seed = 4603,
         .bounds = {-330, -60, -272, -40},
         // Four lines frame the plaza block around the start.
         .forcedLinesX = {{quenbry.x - kPlazaHalf, 10}, {quenbry.x + kPlazaHalf, 10}},
         .forcedLinesZ = {{quenbry.z - kPlazaHalf, 10}, {quenbry.z + kPlazaHalf, 10}},
         .blockMin = 21,
         .blockMax = 26,
         .streetWidthMin = 10,
         .streetWidthMax = 12,
         .setback = 2,
         .lotRowsMax = 2,
         .lotLengthMin = 5,
         .lotLengthMax = 9,
         .lotGap = 0,
         .heightMin = 6,
         .heightMax = 20,
         .tallChance = 0.08f,
         .tallMin = 24,
         .tallMax = 34,
         .landmarks = 2,
         .landmarkMin = 60,
         .landmarkMax = 75,
         .steppedChance = 0.6f,
         .rampLotChance = 0.45f,
         .stairsChance = 0.6f,
         .blockFenceChance = 0.1f,
         // Nested terraces, each at least one block inside the one below.
         .terraces = {{-6, 3, -3, 4, 5}, {-5, 0, -2, 2, 10}, {-4, -2, -1, 1, 15}},
         .startOnPlaza = true,
         .palette = Palette{{{0.66f, 0.60f, 0.52f},
                             {0.50f, 0.44f, 0.38f},
                             {0.86f, 0.56f, 0.40f},
                             {0.60f, 0.55f, 0.45f},
                             {0.72f, 0.65f, 0.55f},
                             {0.35f, 0.30f, 0.25f},
                             {0.60f, 0.60f, 0.60f},
                             {0.86f, 0.82f, 0.70f}}}},
    }};
    for (size_t k = 0; k < kEditionCount; ++k) {
        const Edition& edition = Editions()[k];
        styles[k].name = edition.key;
        styles[k].start = edition.runnerPosition;
        styles[k].startHeadingDegrees = edition.runnerHeading;
    }
    return styles;
}

/// The edition index of a city name or of a name that starts with one; 0 otherwise.
int CityIndex(std::string_view edition) {
    int index = AppChanger::ChooseEdition(edition);
    return index < 0 ? 0 : index;
}

}  // namespace

const CityStyle& CityStyleFor(std::string_view edition) {
    static const std::array<CityStyle, kEditionCount> styles = MakeStyles();
    return styles[CityIndex(edition)];
}

const CityLayout& CityLayoutFor(std::string_view edition) {
    static std::array<std::optional<CityLayout>, kEditionCount> layouts;
    int k = CityIndex(edition);
    if (!layouts[k]) layouts[k] = GenerateCity(CityStyleFor(Editions()[k].key));
    return *layouts[k];
}

}  // namespace dash
