// Internal to the city generator: the street grid and the builder state that
// CityGenerator.cpp (ground, streets, features) and CityBlocks.cpp (what
// fills the blocks) share. Not part of the public interface.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "content/cities/CityGenerator.h"

namespace dash::city {

/// Street lines across the ground. Block column i lies between x line i-1
/// and x line i (the ground's edge outside the first and last lines); rows
/// likewise along z.
struct Grid {
    CityRect bounds;
    std::vector<CityStreetLine> xs, zs;

    int Columns() const { return static_cast<int>(xs.size()) + 1; }
    int Rows() const { return static_cast<int>(zs.size()) + 1; }
    float BlockMinX(int i) const;
    float BlockMaxX(int i) const;
    float BlockMinZ(int j) const;
    float BlockMaxZ(int j) const;
    CityRect Block(int i, int j) const;
    CityRect Node(int a, int b) const;
    /// The street on x line `a` across block row `j`.
    CityRect SegmentX(int a, int j) const;
    /// The street on z line `b` across block column `i`.
    CityRect SegmentZ(int b, int i) const;
    /// The block (street edges excluded) holding (x, z), or false.
    bool BlockAt(float x, float z, int& i, int& j) const;
};

enum class BlockUse { Lots, Park, Square, Plaza, Canal };

struct BlockInfo {
    BlockUse use = BlockUse::Lots;
    float level = 0;  ///< ground top
    bool landmark = false;
};

/// A box piece over `r` from `bottom` to `top`.
CityPiece BoxPiece(CityPiece::Kind kind, const CityRect& r, float bottom, float top,
                   std::string tag = "");
/// A sloped box whose top face runs from `low` to `high` (midpoints of its
/// end edges), `width` across.
CityPiece SlopePiece(CityPiece::Kind kind, const Vector3& low, const Vector3& high, float width,
                     std::string tag = "", float thickness = 0.4f);
/// Slope angle in degrees of a ramp or stairs piece.
float SlopeDegrees(const CityPiece& piece);

class Builder {
public:
    explicit Builder(const CityStyle& style);
    CityLayout Run();

private:
    // CityGenerator.cpp
    std::vector<CityStreetLine> MakeLines(float lo, float hi, std::vector<CityStreetLine> forced);
    void PlanBlocks();
    void AddGround();
    void AddStreets();
    void AddStreetSegment(const CityRect& r, bool alongZ, float level, float levelAtMin,
                          float levelAtMax);
    void AddCanal();
    void AddDiagonalAvenue();
    void AddFlyover();
    void AddPerimeterFence();
    void ClearStartAndAvenue();
    float NodeLevel(int a, int b) const;
    float GroundTopAt(float x, float z) const;

    // CityBlocks.cpp
    void FillBlocks();
    void FillLots(int i, int j);
    void FillPark(const CityRect& block, float level);
    void FillSquare(const CityRect& block, float level);
    void AddFenceLine(const Vector3& from, const Vector3& to, float bottom);

    float Uniform(float lo, float hi);
    bool Chance(float p) { return Uniform(0, 1) < p; }
    BlockInfo& At(int i, int j) { return blocks_[j * grid_.Columns() + i]; }
    const BlockInfo& At(int i, int j) const { return blocks_[j * grid_.Columns() + i]; }

    const CityStyle& style_;
    std::mt19937 rng_;
    Grid grid_;
    std::vector<BlockInfo> blocks_;
    CityLayout layout_;
    int canalRow_ = -1;
    CityRect canal_;
    std::vector<int> bridgeLines_;  ///< x lines that cross the canal
    CityPiece avenue_;              ///< the diagonal avenue, when there is one
    bool hasAvenue_ = false;
};

}  // namespace dash::city
