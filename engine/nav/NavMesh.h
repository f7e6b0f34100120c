// Navigation: the navmesh of the loaded scenes and the queries on it.
//
// The mesh is built by NavMeshSystem (engine/nav/NavMeshSystem.h) from the static
// colliders of the loaded scenes, or from triangles handed to Build(); it is tiled,
// carries jump and drop links between roofs and the ground, and is cached on disk.
// Every query here answers "nothing" (false, an empty path) while no mesh is built.
//
//   NavMeshHit hit;
//   if (NavMesh::SamplePosition(p, hit, 3.0f)) spawnAt = hit.position;
//   std::vector<Vector3> corners;
//   NavMesh::CalculatePath(from, to, corners);
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace dash {

/// How the navmesh is built. Lengths in world units, angles in degrees.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;     ///< walls are kept this far away
    float agentHeight = 2.0f;     ///< minimum clearance under ceilings
    float agentMaxClimb = 0.4f;   ///< steps up to this height are walked
    float agentMaxSlope = 45.0f;  ///< steeper triangles are not walkable
    /// Voxel size: 0.25 keeps the 0.5 radius exact and builds a 340 x 280 city in ~1 s.
    float cellSize = 0.25f;
    float cellHeight = 0.2f;
    int tileSize = 128;          ///< tile edge in cells (32 units at 0.25)
    float minRegionSize = 2.0f;  ///< walkable islands narrower than this (units) are dropped
    // Links (jumps and drops between a roof edge and the surface beside and below it).
    bool generateLinks = true;
    float linkMaxDropHeight = 40.0f;  ///< one-way drops from a roof edge, up to this height
    float linkMaxClimbHeight = 4.0f;  ///< two-way links when the height difference is at most this
    float linkSampleStep = 2.0f;      ///< boundary edges are probed this often
    float linkSpacing = 10.0f;        ///< links closer than this to each other are merged
};

/// World-space triangles, counter-clockwise seen from outside (floors face up).
struct NavMeshInput {
    std::vector<Vector3> vertices;
    std::vector<int> indices;  ///< three per triangle
};

/// Appends the quad a b c d (in order around it), wound to face `outward`.
void AddQuad(NavMeshInput& in, Vector3 a, Vector3 b, Vector3 c, Vector3 d, const Vector3& outward);
/// Appends a flat quad at height `y` over [x0, x1] x [z0, z1], facing up.
void AddGround(NavMeshInput& in, float x0, float z0, float x1, float z1, float y = 0);
/// Appends a closed box from `lo` to `hi`, every face outward.
void AddBox(NavMeshInput& in, const Vector3& lo, const Vector3& hi);

struct NavMeshHit {
    Vector3 position{0, 0, 0};  ///< the nearest point on the mesh
    float distance = 0;         ///< from the query point to `position`
    bool hit = false;
};

/// A jump or drop link of the mesh (start is the upper end).
struct NavMeshLink {
    Vector3 start{0, 0, 0};
    Vector3 end{0, 0, 0};
    bool bidirectional = false;  ///< false: a one-way drop from start to end
};

/// Polygon flags: the default filter walks both.
inline constexpr uint16_t kNavFlagWalk = 1;
inline constexpr uint16_t kNavFlagLink = 2;

/// Queries on the current navmesh (the one of the engine's NavMeshSystem).
class NavMesh {
public:
    static bool IsBuilt();
    /// The nearest point on the mesh within `maxDistance` (a sphere) of `source`.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance);
    /// The nearest point on the mesh inside the box `p` +- `halfExtents`.
    static bool FindNearestPoint(const Vector3& p, const Vector3& halfExtents, Vector3& out);
    /// Path corners from `from` to `to` (both snapped within 2 units across, 4 up and down),
    /// links included. False, with `corners` empty, when either end is off the mesh or the
    /// path does not reach `to`.
    static bool CalculatePath(const Vector3& from, const Vector3& to,
                              std::vector<Vector3>& corners);
    /// The links of the mesh (for tests, debug drawing and the game's jump logic).
    static void GetLinks(std::vector<NavMeshLink>& out);

    static int linkCount();
    static int polygonCount();
    static int tileCount();
    /// Time the latest Build or load took, in milliseconds.
    static double lastBuildMilliseconds();
    static bool lastLoadedFromCache();
    /// Key of the current mesh (hash of its input and settings); 0 when none.
    static uint64_t cacheKey();
    /// The 64-bit FNV-1a key of an input and its settings, as the cache uses it.
    static uint64_t ComputeKey(const NavMeshInput& input, const NavMeshBuildSettings& settings);
};

}  // namespace dash
