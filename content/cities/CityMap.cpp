#include "content/cities/CityMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "content/cities/CityLooks.h"
#include "content/cities/CityStyles.h"
#include "game/minimap/MapView.h"

namespace dash {

namespace {

using Kind = CityPiece::Kind;

constexpr Color kOutside{0.08f, 0.1f, 0.13f, 0.75f};
constexpr float kEdgeShade = 0.72f;    // a building's rim over something lower
constexpr float kEdgeDrop = 1.5f;      // units of drop that draw a rim
constexpr float kLowShade = 0.78f;     // a roof at the ground's height; 1 at kTallHeight
constexpr float kTallHeight = 40;      // units
constexpr float kSunkenShade = 0.75f;  // ground below the streets
constexpr float kSunkenDepth = -1;     // units: lower than this is sunken

/// Where the map view shows world points: anchored = origin + x * alongX + z * alongZ.
struct Projection {
    Vector2 origin, alongX, alongZ;

    Projection() {
        origin = MapView::MapPosition({0, 0, 0});
        alongX = MapView::MapPosition({1, 0, 0}) - origin;
        alongZ = MapView::MapPosition({0, 0, 1}) - origin;
    }
    /// A world point in texel units of a side-`n` picture: the picture's
    /// left edge at the image's anchored x -50, its top row at anchored y +50.
    Vector2 Texel(float x, float z, int n) const {
        const Vector2 p = origin + x * alongX + z * alongZ;
        const float half = MapView::kImageSize / 2;
        return {(p.x + half) / MapView::kImageSize * n, (half - p.y) / MapView::kImageSize * n};
    }
};

float Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// The convex hull of `points` (monotone chain), counter-clockwise in texel
/// space's own turning sense; fewer than three points for a degenerate one.
std::vector<Vector2> Hull(std::vector<Vector2> points) {
    std::sort(points.begin(), points.end(), [](const Vector2& a, const Vector2& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    std::vector<Vector2> hull(2 * points.size());
    size_t k = 0;
    for (const Vector2& p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

bool InsideHull(const std::vector<Vector2>& hull, const Vector2& p) {
    for (size_t i = 0; i < hull.size(); ++i)
        if (Cross(hull[i], hull[(i + 1) % hull.size()], p) < 0) return false;
    return true;
}

/// Ties between equal tops go to the kind that lies on the other (a road
/// on the ground, a building on a plaza).
int Rank(Kind kind) {
    switch (kind) {
        case Kind::Ground:
            return 0;
        case Kind::Plaza:
            return 1;
        case Kind::Road:
            return 2;
        case Kind::Bridge:
            return 3;
        case Kind::Ramp:
        case Kind::Stairs:
            return 4;
        case Kind::Fence:
            return 5;
        case Kind::Building:
            return 6;
    }
    return 0;
}

Vector3 MeanColour(const TextureRef& texture) {
    if (!texture || texture->pixels.empty()) return {1, 1, 1};
    double sum[3] = {0, 0, 0};
    for (size_t i = 0; i + 3 < texture->pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c) sum[c] += texture->pixels[i + c];
    const double n = 255.0 * static_cast<double>(texture->pixels.size() / 4);
    return {float(sum[0] / n), float(sum[1] / n), float(sum[2] / n)};
}

Color Shaded(const Color& c, float k) {
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a};
}

}  // namespace

Color CityMapColor(const CityLayout& layout, Kind kind) {
    // The picture each kind wears in the city; roofs are plain.
    const CityTextures& art = CityTexturesFor(layout.name);
    const TextureRef worn = kind == Kind::Building ? nullptr : WornTexture(art, kind);
    const Vector3 c = layout.palette[static_cast<int>(kind)] * MeanColour(worn);
    return {c.x, c.y, c.z, 1};
}

TextureRef MakeCityMapTexture(const CityLayout& layout) {
    constexpr int n = kCityMapTexels;
    const Projection projection;
    // The highest piece over each texel centre, and its top.
    std::vector<int> owner(n * n, -1);
    std::vector<float> top(n * n, -std::numeric_limits<float>::infinity());
    for (size_t index = 0; index < layout.pieces.size(); ++index) {
        const CityPiece& piece = layout.pieces[index];
        const std::array<Vector3, 8> corners = PieceCorners(piece);
        std::vector<Vector2> footprint;
        float height = corners[0].y;
        for (const Vector3& c : corners) {
            footprint.push_back(projection.Texel(c.x, c.z, n));
            height = std::max(height, c.y);
        }
        const std::vector<Vector2> hull = Hull(footprint);
        if (hull.size() < 3) continue;
        const float key = height + 0.01f * static_cast<float>(Rank(piece.kind));
        float minX = n, maxX = 0, minY = n, maxY = 0;
        for (const Vector2& p : hull) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(minX - 0.5f)));
        const int x1 = std::min(n - 1, static_cast<int>(std::ceil(maxX - 0.5f)));
        const int y0 = std::max(0, static_cast<int>(std::floor(minY - 0.5f)));
        const int y1 = std::min(n - 1, static_cast<int>(std::ceil(maxY - 0.5f)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const int t = y * n + x;
                if (key <= top[t] || !InsideHull(hull, {x + 0.5f, y + 0.5f})) continue;
                top[t] = key;
                owner[t] = static_cast<int>(index);
            }
    }

    std::array<Color, CityPiece::kKindCount> colours;
    for (int k = 0; k < CityPiece::kKindCount; ++k)
        colours[k] = CityMapColor(layout, static_cast<Kind>(k));
    TextureRef picture = MakeTexture(layout.name + "Map", n, n, kOutside);
    picture->repeat = false;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int t = y * n + x;
            if (owner[t] < 0) continue;
            const CityPiece& piece = layout.pieces[owner[t]];
            Color c = colours[static_cast<int>(piece.kind)];
            if (piece.kind == Kind::Building) {
                const float tall = std::clamp(top[t] / kTallHeight, 0.0f, 1.0f);
                c = Shaded(c, kLowShade + (1 - kLowShade) * tall);
                // A rim where the roof drops to something lower beside it.
                bool rim = false;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= n || ny >= n) continue;
                    rim |= top[ny * n + nx] < top[t] - kEdgeDrop;
                }
                if (rim) c = Shaded(c, kEdgeShade);
            } else if (piece.kind == Kind::Ground && top[t] < kSunkenDepth) {
                c = Shaded(c, kSunkenShade);
            }
            picture->SetPixel(x, y, c);
        }
    picture->MarkChanged();
    return picture;
}

TextureRef CityMapTextureFor(std::string_view edition) {
    static std::map<std::string, TextureRef, std::less<>> pictures;
    const CityLayout& layout = CityLayoutFor(edition);
    auto found = pictures.find(layout.name);
    if (found != pictures.end()) return found->second;
    return pictures[layout.name] = MakeCityMapTexture(layout);
}

}  // namespace dash
