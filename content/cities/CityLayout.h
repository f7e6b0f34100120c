// A generated city as plain data: boxes with a kind, a placement and a tag.
//
// The generator (CityGenerator.h) produces a CityLayout; the scene builder
// (CityScene.h) turns every piece into an object with a renderer and a collider.
// All sizes are full extents in world units; `rotation` turns the box about
// its own centre. Tags are "Ground", "Road" or "" (untagged).
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace dash {

struct CityPiece {
    enum class Kind { Ground, Road, Building, Ramp, Stairs, Fence, Bridge, Plaza };
    static constexpr int kKindCount = 8;

    Kind kind = Kind::Ground;
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};
    Quaternion rotation{1, 0, 0, 0};
    std::string tag;  ///< "Ground", "Road" or ""

    bool operator==(const CityPiece&) const = default;
};

/// An axis-aligned rectangle in the ground plane (x; z).
struct CityRect {
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;

    float Width() const { return maxX - minX; }
    float Depth() const { return maxZ - minZ; }
    float CenterX() const { return 0.5f * (minX + maxX); }
    float CenterZ() const { return 0.5f * (minZ + maxZ); }
    bool Contains(float x, float z) const {
        return x >= minX && x <= maxX && z >= minZ && z <= maxZ;
    }
    bool operator==(const CityRect&) const = default;
};

struct CityLayout {
    std::string name;
    std::vector<CityPiece> pieces;
    Vector3 start{0, 0, 0};         ///< where the runner's origin stands
    float startHeadingDegrees = 0;  ///< about +y; 0 faces +z, 90 faces +x
    CityRect bounds;                ///< the ground's extent
    /// Walkable points on the street network (road tops), for path checks.
    std::vector<Vector3> streetPoints;
    /// Colour (r, g, b in 0..1) of each piece kind, indexed by Kind.
    std::array<Vector3, CityPiece::kKindCount> palette{};

    bool operator==(const CityLayout&) const = default;
};

const char* CityPieceKindName(CityPiece::Kind kind);

/// Unit vector along a heading in degrees about +y (0 is +z, 90 is +x).
inline Vector3 HeadingDirection(float degrees) {
    return {std::sin(degrees * kDeg2Rad), 0, std::cos(degrees * kDeg2Rad)};
}

// ---- Box geometry shared by the generator and its checks -------------------

/// Distance along the unit `direction` at which the ray enters the piece's
/// box (0 when it starts inside), or false when it misses within `maxDistance`.
bool RayHitsPiece(const CityPiece& piece, const Vector3& origin, const Vector3& direction,
                  float maxDistance, float& distance);
/// True when the two boxes overlap by more than `tolerance` along every
/// separating direction (boxes that only touch do not overlap).
bool PiecesOverlap(const CityPiece& a, const CityPiece& b, float tolerance = 0.01f);
/// Distance in the ground plane from (x, z) to the piece's footprint
/// (0 inside). Exact for boxes turned about +y only.
float HorizontalDistanceToPiece(const CityPiece& piece, float x, float z);
/// The box's eight corners in world space.
std::array<Vector3, 8> PieceCorners(const CityPiece& piece);

}  // namespace dash
