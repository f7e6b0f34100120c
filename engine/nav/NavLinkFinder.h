// Internal to engine/nav: finds the jump and drop links of a first, link-less mesh.
//
// Every boundary edge of a ground polygon is probed every linkSampleStep units, a
// little way outside the edge, for a lower surface: a drop between the climb height
// and linkMaxDropHeight becomes a one-way link down, a height difference within
// linkMaxClimbHeight a two-way link. Links closer than linkSpacing (both ends) to one
// already found are left out. The builder then rebuilds the tiles with the links.
#pragma once

#include <vector>

#include "engine/nav/NavMesh.h"

class dtNavMesh;

namespace dash {

/// A link to add to the mesh: pos[0..2] the upper end (on the edge), pos[3..5] the
/// landing below it.
struct OffMeshLink {
    float pos[6];
    bool bidirectional;
};

/// The links of `mesh`, in the order they were found (tile, polygon, edge, sample).
std::vector<OffMeshLink> FindLinks(const dtNavMesh& mesh, const NavMeshBuildSettings& settings);

}  // namespace dash
