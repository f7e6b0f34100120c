// Internal to engine/nav: turns triangles into a tiled Detour navmesh with links.
//
// Build runs Recast tile by tile (rasterise, filter, regions, contours, polygons),
// drops the ground that lies inside closed solids, then probes the boundary edges of
// the first mesh for drops and low-roof jumps and rebuilds the tiles with those links.
#pragma once

#include <memory>
#include <vector>

#include "engine/nav/NavMesh.h"

class dtNavMesh;

namespace dash {

struct DetourMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using DetourMeshPtr = std::unique_ptr<dtNavMesh, DetourMeshDeleter>;

/// A Detour point (x, y, z floats) as a vector.
inline Vector3 ToVec(const float* p) {
    return {p[0], p[1], p[2]};
}

class NavMeshBuilder {
public:
    explicit NavMeshBuilder(const NavMeshBuildSettings& settings) : settings_(settings) {}

    /// The navmesh of `input`, or null when it has no walkable surface.
    DetourMeshPtr Build(const NavMeshInput& input);

private:
    NavMeshBuildSettings settings_;
};

/// Polygon and link counts of a built mesh.
int CountPolygons(const dtNavMesh& mesh);
void CollectLinks(const dtNavMesh& mesh, std::vector<NavMeshLink>& out);
int CountTiles(const dtNavMesh& mesh);

}  // namespace dash
