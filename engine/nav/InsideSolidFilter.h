// Internal to engine/nav: drops the walkable ground that lies inside closed solids.
//
// Recast rasterises the floor under a closed box (a building standing on the ground)
// as walkable, leaving small unreachable islands inside every building. A walkable
// span whose first surface straight above faces up starts inside a solid and is
// dropped; spans with open sky above are kept without a test.
#pragma once

#include <algorithm>
#include <vector>

struct rcHeightfield;

namespace dash {

/// The triangles of one tile, bucketed on a coarse xz grid for vertical ray tests.
/// Keeps pointers to the vertices, indices and ids: they must outlive it.
class TileTriangles {
public:
    /// `verts` are xyz triples, `tris` three indices per triangle; `ids` picks the
    /// triangles of the tile inside [bmin, bmax]; `bucket` is the grid's cell size.
    TileTriangles(const float* verts, const int* tris, const std::vector<int>& ids,
                  const float* bmin, const float* bmax, float bucket);

    /// Casts a ray straight up from (x, y, z): +1 when the first surface it meets faces
    /// up (the ray starts inside a closed solid), -1 when it faces down, 0 for none.
    /// Coincident faces (a box standing on a box) count as facing up.
    int FirstFacingAbove(float x, float y, float z) const;

private:
    static int Clampi(int v, int hi = 1 << 30) { return std::max(0, std::min(v, hi - 1)); }

    const float* verts_;
    const int* tris_;
    const std::vector<int>& ids_;
    float bucket_, ox_, oz_;
    int w_, h_;
    std::vector<int> start_, items_;
};

/// Marks the walkable spans of `hf` that lie inside a solid of `tris` as not walkable.
void DropSpansInsideSolids(rcHeightfield& hf, const TileTriangles& tris);

}  // namespace dash
