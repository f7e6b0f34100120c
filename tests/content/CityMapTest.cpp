// The map view's picture of each city against the map view's projection:
// the texel under a road's or a building's centre, read the way the map
// image lays its picture (top-left corner at the anchored (-50, +50), rows
// from the top), shows that piece's kind. A picture mirrored or turned on
// either axis puts streets where the blocks are and fails.
#include <gtest/gtest.h>

#include <cmath>

#include "content/cities/CityMap.h"
#include "content/cities/CityStyles.h"
#include "game/minimap/MapView.h"

namespace dash {
namespace {

using Kind = CityPiece::Kind;

/// The picture's texel under the world point (x, z), by the map view's projection.
Color TexelUnder(const Texture& picture, float x, float z) {
    const Vector2 p = MapView::MapPosition({x, 0, z});
    const float half = MapView::kImageSize / 2;
    const int u = static_cast<int>(std::floor((p.x + half) / MapView::kImageSize * picture.width));
    const int v = static_cast<int>(std::floor((half - p.y) / MapView::kImageSize * picture.height));
    return picture.GetPixel(u, v);
}

/// `c` is `base` made lighter or darker (a building's height or its rim).
bool IsShadeOf(const Color& c, const Color& base) {
    const Vector3 a{c.r, c.g, c.b}, b{base.r, base.g, base.b};
    const float k = glm::dot(a, b) / glm::dot(b, b);
    return k > 0.5f && k < 1.05f && glm::length(a - k * b) < 0.03f;
}

bool SameColour(const Color& c, const Color& base) {
    return std::abs(c.r - base.r) < 0.01f && std::abs(c.g - base.g) < 0.01f &&
           std::abs(c.b - base.b) < 0.01f;
}

struct KindCase {
    Kind kind;
    bool (*matches)(const Color& texel, const Color& kindColour);
};

class CityMapTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CityMapTest, RoadsAndBuildingsShowUnderTheirCentresProjection) {
    const CityLayout& city = CityLayoutFor(GetParam());
    const TextureRef picture = MakeCityMapTexture(city);
    ASSERT_EQ(picture->width, kCityMapTexels);
    const KindCase cases[] = {{Kind::Road, SameColour}, {Kind::Building, IsShadeOf}};
    for (const KindCase& c : cases) {
        const Color colour = CityMapColor(city, c.kind);
        int checked = 0, wrong = 0;
        for (const CityPiece& piece : city.pieces) {
            if (piece.kind != c.kind) continue;
            // Only where nothing of another kind (but the ground) lies over the
            // centre: a bridge over a road, a ramp against a building.
            const float x = piece.center.x, z = piece.center.z;
            bool covered = false;
            for (const CityPiece& other : city.pieces)
                covered |= other.kind != c.kind && other.kind != Kind::Ground &&
                           HorizontalDistanceToPiece(other, x, z) == 0;
            if (covered) continue;
            ++checked;
            const Color texel = TexelUnder(*picture, x, z);
            if (!c.matches(texel, colour)) {
                ++wrong;
                ADD_FAILURE() << CityPieceKindName(c.kind) << " at (" << x << ", " << z
                              << ") shows " << texel.r << " " << texel.g << " " << texel.b;
                if (wrong > 3) break;
            }
        }
        EXPECT_GT(checked, 20) << CityPieceKindName(c.kind);
    }
}

TEST_P(CityMapTest, OutsideTheCityThePictureIsHalfTransparent) {
    const CityLayout& city = CityLayoutFor(GetParam());
    const TextureRef picture = CityMapTextureFor(GetParam());
    EXPECT_EQ(picture, CityMapTextureFor(GetParam()));  // made once
    // Every city leaves a margin of the map's rectangle; its corner (0, 0) is outside.
    ASSERT_FALSE(city.bounds.Contains(-1, -1));
    EXPECT_LT(TexelUnder(*picture, -1, -1).a, 0.9f);
    EXPECT_EQ(TexelUnder(*picture, city.start.x, city.start.z).a, 1);
}

INSTANTIATE_TEST_SUITE_P(Editions, CityMapTest,
                         ::testing::Values("Velda", "Torsk", "Mirelo", "Quenbry"));

}  // namespace
}  // namespace dash
