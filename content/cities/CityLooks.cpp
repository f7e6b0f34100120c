/*
 * Holds a fixed table of looks, one per edition, and paints small repeating pictures from them
 * pixel by pixel. An edition name is first turned into an index, which selects both the look and a
 * slot of pictures that is filled on first request and kept for the rest of the run. Shading comes
 * from a hash of pixel position and seed, so a city's pictures come out the same every time. Apart
 * from glass and sill the pictures are greys near white, which leaves the hue to the colour they
 * are combined with.
 */
#include "content/cities/CityLooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "game/world/AppChanger.h"

namespace dash {

namespace {

constexpr int kSide = 64;  ///< pixels a side of every city picture

/// The looks by edition index (Velda, Torsk, Mirelo, Quenbry).
std::array<CityLook, kEditionCount> MakeLooks() {
    CityLook velda;  // the defaults: a clear noon

    // Fields not set here keep the defaults of CityLook, in this case ambientGround and paving.
    CityLook torsk;
    torsk.skyTop = {0.46f, 0.53f, 0.62f, 1};
    torsk.skyHorizon = {0.74f, 0.77f, 0.8f, 1};
    torsk.fogStart = 40;
    torsk.fogEnd = 260;
    torsk.sunPitch = 38;
    torsk.sunYaw = 20;
    torsk.sunColor = {0.92f, 0.95f, 1, 1};
    torsk.sunIntensity = 0.8f;
    torsk.ambientSky = {0.56f, 0.6f, 0.66f, 1};
    torsk.storey = 4.2f;  // warehouses: tall floors, long low windows
    torsk.bay = 4.5f;
    torsk.windowWidth = 0.7f;
    torsk.windowHeight = 0.3f;
    torsk.glass = {0.22f, 0.25f, 0.3f, 1};
    torsk.trim = {0.7f, 0.7f, 0.72f, 1};

    CityLook mirelo;
    mirelo.skyTop = {0.18f, 0.46f, 0.86f, 1};
    mirelo.skyHorizon = {0.78f, 0.88f, 0.96f, 1};
    mirelo.fogStart = 100;
    mirelo.fogEnd = 420;
    mirelo.sunPitch = 60;
    mirelo.sunYaw = 150;
    mirelo.sunIntensity = 1.05f;
    mirelo.storey = 3.6f;  // modern: wide glass
    mirelo.bay = 3.2f;
    mirelo.windowWidth = 0.8f;
    mirelo.windowHeight = 0.62f;
    mirelo.glass = {0.42f, 0.58f, 0.72f, 1};
    mirelo.trim = {0.95f, 0.95f, 0.95f, 1};
    mirelo.paving = 3;

    CityLook quenbry;
    quenbry.skyTop = {0.33f, 0.42f, 0.72f, 1};
    quenbry.skyHorizon = {0.96f, 0.78f, 0.58f, 1};
    quenbry.fogStart = 60;
    quenbry.fogEnd = 340;
    quenbry.sunPitch = 24;  // late afternoon: long shadows down the terraces
    quenbry.sunYaw = 84;
    quenbry.sunColor = {1, 0.82f, 0.6f, 1};
    quenbry.ambientSky = {0.55f, 0.52f, 0.6f, 1};
    quenbry.ambientGround = {0.4f, 0.33f, 0.28f, 1};
    quenbry.storey = 3;
    quenbry.bay = 2.4f;
    quenbry.windowWidth = 0.36f;
    quenbry.windowHeight = 0.46f;
    quenbry.glass = {0.3f, 0.24f, 0.22f, 1};
    quenbry.trim = {0.95f, 0.88f, 0.78f, 1};
    quenbry.paving = 1.5f;
    // CityLookFor indexes this array with the edition index, so the order must match the edition
    // list.
    return {velda, torsk, mirelo, quenbry};
}

// A negative index becomes 0, so the result can always index the arrays below and a name without
// an edition gets the first city.
int CityIndex(std::string_view edition) {
    const int index = AppChanger::ChooseEdition(edition);
    return index < 0 ? 0 : index;
}

// Mixes position and seed into scattered bits. The arithmetic is unsigned because it is meant to
// wrap around on overflow.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

/// A grey level near 1 that wanders a little from pixel to pixel (wear and grain).
float Grain(int x, int y, uint32_t seed, float amount) {
    // The low byte gives 0..255, so the result lies between 1 - amount and 1: an amount of 0.08
    // gives 0.92..1. Grain only ever darkens.
    return 1 - amount * static_cast<float>(Hash(x, y, seed) & 255) / 255.0f;
}

// Scales the colour but sets alpha to 1, whatever alpha came in. Factors above 1 are not clamped
// here.
Color Times(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, 1};
}

TextureRef Picture(const char* name) {
    TextureRef t = MakeTexture(name, kSide, kSide);
    // Each picture is a single tile (one bay, one slab), so it has to repeat across a larger
    // surface.
    t->repeat = true;
    return t;
}

// Paints one bay by one storey, testing window, sill and storey line in that order, so where they
// would meet the earlier one wins.
TextureRef Facade(const CityLook& look, uint32_t seed) {
    TextureRef t = Picture("Facade");
    // The picture's top row is the top of a storey; the window sits a little above the middle.
    const int w = static_cast<int>(kSide * look.windowWidth);
    const int h = static_cast<int>(kSide * look.windowHeight);
    // With the default look, w is 28 and h is 32, so x0 is 18 and y0 is 16 - 6 = 10: the window
    // fills rows 10 to 41 and the sill rows 42 to 44.
    const int x0 = (kSide - w) / 2, y0 = (kSide - h) / 2 - kSide / 10;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            Color c = Times({1, 1, 1, 1}, Grain(x, y, seed, 0.08f));
            const bool inWindow = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
            if (inWindow) {
                // Glass, lighter toward its top where it catches the sky.
                const float sky = 1.25f - 0.5f * (y - y0) / std::max(h, 1);
                // The factor falls from 1.25 in the window's top row to just above 0.75 in its
                // lowest, so the look's own glass colour appears about halfway down.
                c = Times(look.glass, sky);
            } else if (x >= x0 - 2 && x < x0 + w + 2 && y >= y0 + h && y < y0 + h + 3) {
                c = look.trim;  // the sill
            } else if (y < 2) {
                c = Times(c, 0.85f);  // the line between storeys
            }
            t->SetPixel(x, y, c);
        }
    t->MarkChanged();
    return t;
}

// Halving the coordinates gives each 2 by 2 block of pixels one shade, a coarser grain than on the
// walls.
TextureRef Asphalt(uint32_t seed) {
    TextureRef t = Picture("Asphalt");
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            t->SetPixel(x, y, Times({1, 1, 1, 1}, Grain(x / 2, y / 2, seed, 0.09f)));
    t->MarkChanged();
    return t;
}

TextureRef Paving(uint32_t seed) {
    TextureRef t = Picture("Paving");
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Joints are drawn on two edges only; when the picture repeats, the next slab supplies
            // the other two. Drawing all four would double their width.
            const bool joint = x < 2 || y < 2;
            t->SetPixel(x, y, Times({1, 1, 1, 1}, joint ? 0.72f : Grain(x, y, seed, 0.1f)));
        }
    t->MarkChanged();
    return t;
}

TextureRef Stripes(const char* name, uint32_t seed, int period, bool across) {
    TextureRef t = Picture(name);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // `across` measures along y, so the dark lines run along x; otherwise they run along
            // y. The period should divide kSide to keep the spacing even where tiles meet: 16
            // gives four stripes, 8 gives eight.
            const int along = across ? y : x;
            const float edge = along % period < 2 ? 0.7f : 1.0f;
            t->SetPixel(x, y, Times({1, 1, 1, 1}, edge * Grain(x, y, seed, 0.08f)));
        }
    t->MarkChanged();
    return t;
}

}  // namespace

const CityLook& CityLookFor(std::string_view edition) {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::array<CityLook, kEditionCount> looks = MakeLooks();
    return looks[CityIndex(edition)];
}

const CityTextures& CityTexturesFor(std::string_view edition) {
    // An empty optional marks a city whose pictures have not been painted yet, so only cities
    // asked for cost any work.
    static std::array<std::optional<CityTextures>, kEditionCount> made;
    const int k = CityIndex(edition);
    if (!made[k]) {
        const CityLook& look = CityLookFor(Editions()[k].key);
        // Cities lie 977 apart and use five seeds each (977..981, then 1954..1958), so no two
        // pictures share a seed.
        const uint32_t seed = 977u * (k + 1);
        made[k] = CityTextures{Facade(look, seed), Asphalt(seed + 1), Paving(seed + 2),
                               Stripes("Steps", seed + 3, 16, true),
                               Stripes("Planks", seed + 4, 8, false)};
    }
    return *made[k];
}

TextureRef WornTexture(const CityTextures& art, CityPiece::Kind kind) {
    using Kind = CityPiece::Kind;
    // Every kind has a case and there is no default, so a compiler that warns about unhandled enum
    // values can point out a new kind. The nullptr below is reached only by a value outside the
    // enum.
    switch (kind) {
        case Kind::Building:
            return art.facade;
        case Kind::Road:
            return art.asphalt;
        case Kind::Ground:
        case Kind::Plaza:
            return art.paving;
        case Kind::Ramp:
        case Kind::Stairs:
            return art.steps;
        case Kind::Fence:
        case Kind::Bridge:
            return art.planks;
    }
    return nullptr;
}

}  // namespace dash
