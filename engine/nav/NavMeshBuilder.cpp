// Recast tile builds and the Detour assembly; the inside-solid filter and the link
// finder are in InsideSolidFilter.cpp and NavLinkFinder.cpp.
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/nav/InsideSolidFilter.h"
#include "engine/nav/NavLinkFinder.h"

namespace dash {

// Also releases the tile data, which the mesh owns because Assemble adds tiles with
// DT_TILE_FREE_DATA.
void DetourMeshDeleter::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

namespace {

constexpr unsigned char kLinkArea = 1;
// A Detour area id, written only once the polygon mesh is built, so it does not clash with
// Recast's use of 0 for unwalkable cells.
constexpr unsigned char kWalkArea = 0;

// Owners for Recast's C-style objects.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, PolyMeshDeleter>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, DetailDeleter>;

// The Recast output of one tile, kept after its build so that Assemble can use it a second time
// when there are links.
struct Tile {
    int x = 0, z = 0;
    PolyMeshPtr poly;
    DetailPtr detail;
};

struct Grid {
    float orig[3];
    float tileWidth;
    int tilesX, tilesZ;
};

// Builds one mesh from one input: SetUp fills the configuration and the triangle lists, BuildTiles
// turns them into tiles_, and Assemble packs those into a Detour mesh. The stages depend on each
// other's members and must run in that order.
class Builder {
public:
    Builder(const NavMeshBuildSettings& s, const NavMeshInput& in) : s_(s), in_(in) {}

    // Returns null for input without a full triangle, for an index out of range, or when no tile
    // has walkable ground. Leftover indices that do not make up a triangle are ignored.
    DetourMeshPtr Run() {
        if (in_.indices.size() < 3 || in_.vertices.empty()) return nullptr;
        // Reads the vertex array as plain floats, which relies on Vector3 being three floats with
        // nothing between them.
        verts_ = &in_.vertices[0].x;
        nverts_ = static_cast<int>(in_.vertices.size());
        ntris_ = static_cast<int>(in_.indices.size() / 3);
        for (int i = 0; i < ntris_ * 3; ++i)
            if (in_.indices[i] < 0 || in_.indices[i] >= nverts_) return nullptr;
        SetUp();
        BuildTiles();
        if (tiles_.empty()) return nullptr;
        // The first mesh exists so that links can be searched on it. If some are found, a second
        // mesh is assembled from the same tiles, without voxelising again.
        DetourMeshPtr mesh = Assemble({});
        if (!mesh || !s_.generateLinks) return mesh;
        std::vector<OffMeshLink> links = FindLinks(*mesh, s_);
        if (links.empty()) return mesh;
        return Assemble(links);
    }

private:
    // Converts the settings to voxels, chooses the tile grid, marks the walkable triangles and
    // sorts them by tile.
    void SetUp() {
        rcCalcBounds(verts_, nverts_, bmin_, bmax_);
        cfg_ = {};
        cfg_.cs = s_.cellSize;
        cfg_.ch = s_.cellHeight;
        cfg_.walkableSlopeAngle = s_.agentMaxSlope;
        // Rounding goes to the cautious side: clearance and radius up, climb down. The defaults
        // give 10, 2 and 2 voxels. The small amount taken off the radius stops an exact quotient
        // with a rounding error from becoming one cell more.
        cfg_.walkableHeight = static_cast<int>(std::ceil(s_.agentHeight / cfg_.ch));
        cfg_.walkableClimb = static_cast<int>(std::floor(s_.agentMaxClimb / cfg_.ch));
        cfg_.walkableRadius = static_cast<int>(std::ceil(s_.agentRadius / cfg_.cs - 1e-4f));
        cfg_.maxEdgeLen = static_cast<int>(12.0f / cfg_.cs);
        cfg_.maxSimplificationError = 1.3f;
        int minCells = static_cast<int>(s_.minRegionSize / cfg_.cs);
        // The region limit is an area in cells: a width of 2 units at 0.25 is 8 cells, so 64.
        cfg_.minRegionArea = minCells * minCells;
        cfg_.mergeRegionArea = 20 * 20;
        // Six is the most vertices a Detour polygon can have.
        cfg_.maxVertsPerPoly = 6;
        cfg_.tileSize = std::max(16, s_.tileSize);
        // Each tile is voxelised with a margin wide enough for erosion, so its edges come out as
        // if the neighbours were there. By default that is 5 cells, making the field 128 + 10 =
        // 138 cells wide.
        cfg_.borderSize = cfg_.walkableRadius + 3;
        cfg_.width = cfg_.tileSize + cfg_.borderSize * 2;
        cfg_.height = cfg_.width;
        cfg_.detailSampleDist = cfg_.cs * 6;
        cfg_.detailSampleMaxError = cfg_.ch;

        // Tiles: Detour's 32-bit refs share 22 bits between tile and polygon indices.
        float tileWidth = cfg_.tileSize * cfg_.cs;
        // Doubles the tile size until at most 4096 tiles remain, which leaves at least 10 bits for
        // polygons. A 340 x 280 world with 32 unit tiles needs 11 x 9 = 99, so the loop ends at
        // once. The border is counted in cells and does not change.
        for (;;) {
            grid_.tilesX =
                std::max(1, static_cast<int>(std::ceil((bmax_[0] - bmin_[0]) / tileWidth)));
            grid_.tilesZ =
                std::max(1, static_cast<int>(std::ceil((bmax_[2] - bmin_[2]) / tileWidth)));
            if (grid_.tilesX * grid_.tilesZ <= 4096) break;
            cfg_.tileSize *= 2;
            tileWidth *= 2;
            cfg_.width = cfg_.tileSize + cfg_.borderSize * 2;
            cfg_.height = cfg_.width;
        }
        grid_.tileWidth = tileWidth;
        rcVcopy(grid_.orig, bmin_);

        // Areas start at 0, unwalkable, and the call only marks triangles that are flat enough. It
        // looks at the upward part of the normal, so a floor wound to face down stays unwalkable.
        areas_.assign(ntris_, 0);
        rcMarkWalkableTriangles(&ctx_, cfg_.walkableSlopeAngle, verts_, nverts_, in_.indices.data(),
                                ntris_, areas_.data());
        // Triangles by tile (bounds grown by the border the tile rasterises).
        tileTris_.assign(grid_.tilesX * grid_.tilesZ, {});
        const float border = cfg_.borderSize * cfg_.cs;
        for (int t = 0; t < ntris_; ++t) {
            float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
            for (int k = 0; k < 3; ++k) {
                const float* v = &verts_[in_.indices[t * 3 + k] * 3];
                lo[0] = std::min(lo[0], v[0]);
                hi[0] = std::max(hi[0], v[0]);
                lo[1] = std::min(lo[1], v[2]);
                hi[1] = std::max(hi[1], v[2]);
            }
            // A triangle is listed in every tile whose bordered area its bounds touch. With 32
            // unit tiles and a 1.25 border, one spanning 30 to 31 from the origin reaches 32.25
            // and so goes into tiles 0 and 1. The clamps keep the outer border inside the grid.
            int x0 = std::max(0, static_cast<int>((lo[0] - border - bmin_[0]) / tileWidth));
            int x1 = std::min(grid_.tilesX - 1,
                              static_cast<int>((hi[0] + border - bmin_[0]) / tileWidth));
            int z0 = std::max(0, static_cast<int>((lo[1] - border - bmin_[2]) / tileWidth));
            int z1 = std::min(grid_.tilesZ - 1,
                              static_cast<int>((hi[1] + border - bmin_[2]) / tileWidth));
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) tileTris_[x + z * grid_.tilesX].push_back(t);
        }
    }

    void BuildTiles() {
        for (int z = 0; z < grid_.tilesZ; ++z)
            for (int x = 0; x < grid_.tilesX; ++x) {
                Tile tile;
                tile.x = x;
                tile.z = z;
                // Empty and failed tiles are left out alike, so one bad tile leaves a gap instead
                // of failing the whole build.
                if (BuildTile(tileTris_[x + z * grid_.tilesX], tile))
                    tiles_.push_back(std::move(tile));
            }
    }

    // Runs the Recast pipeline for one tile, each step consuming the result of the one before.
    // False means that the tile has no ground or that a step failed.
    bool BuildTile(const std::vector<int>& ids, Tile& tile) {
        if (ids.empty()) return false;
        // A copy, because the bounds set below belong to this tile only.
        rcConfig cfg = cfg_;
        const float tw = grid_.tileWidth;
        cfg.bmin[0] = bmin_[0] + tile.x * tw - cfg.borderSize * cfg.cs;
        // The field reaches past the geometry both ways; above, there is room for an agent
        // standing on the highest surface.
        cfg.bmin[1] = bmin_[1] - 1.0f;
        cfg.bmin[2] = bmin_[2] + tile.z * tw - cfg.borderSize * cfg.cs;
        cfg.bmax[0] = bmin_[0] + (tile.x + 1) * tw + cfg.borderSize * cfg.cs;
        cfg.bmax[1] = bmax_[1] + s_.agentHeight + 1.0f;
        cfg.bmax[2] = bmin_[2] + (tile.z + 1) * tw + cfg.borderSize * cfg.cs;

        std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
        if (!hf || !rcCreateHeightfield(&ctx_, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                        cfg.cs, cfg.ch))
            return false;
        // Rasterise this tile's triangles with their walkable marks.
        scratchTris_.clear();
        scratchAreas_.clear();
        // Only index triples are copied; they still refer to the full vertex array.
        for (int t : ids) {
            for (int k = 0; k < 3; ++k) scratchTris_.push_back(in_.indices[t * 3 + k]);
            scratchAreas_.push_back(areas_[t]);
        }
        const int nt = static_cast<int>(ids.size());
        if (!rcRasterizeTriangles(&ctx_, verts_, nverts_, scratchTris_.data(), scratchAreas_.data(),
                                  nt, *hf, cfg.walkableClimb))
            return false;
        // This filter can make spans walkable and the next two take walkability away, so it has to
        // come first.
        rcFilterLowHangingWalkableObstacles(&ctx_, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx_, cfg.walkableHeight, *hf);
        TileTriangles buckets(verts_, in_.indices.data(), ids, cfg.bmin, cfg.bmax, 2.0f);
        // Must happen before the compact field is built, since the later steps read only that.
        DropSpansInsideSolids(*hf, buckets);

        std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
        if (!chf ||
            !rcBuildCompactHeightfield(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
            return false;
        // Nothing below needs the full heightfield, so its memory is released before the other
        // structures are allocated.
        hf.reset();
        // Shrinks the walkable area by the agent's radius, so that a path for its centre keeps the
        // body clear of walls. It must precede the distance field and the regions, which are
        // computed from what remains.
        if (!rcErodeWalkableArea(&ctx_, cfg.walkableRadius, *chf)) return false;
        if (!rcBuildDistanceField(&ctx_, *chf)) return false;
        if (!rcBuildRegions(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
            return false;
        std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
        if (!cset || !rcBuildContours(&ctx_, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen,
                                      *cset, RC_CONTOUR_TESS_WALL_EDGES))
            return false;
        // A tile with no contours simply has nothing to walk on.
        if (cset->nconts == 0) return false;
        tile.poly.reset(rcAllocPolyMesh());
        if (!tile.poly || !rcBuildPolyMesh(&ctx_, *cset, cfg.maxVertsPerPoly, *tile.poly))
            return false;
        if (tile.poly->npolys == 0) return false;
        tile.detail.reset(rcAllocPolyMeshDetail());
        // The detail mesh samples its heights from the compact field, which therefore has to live
        // until here.
        if (!tile.detail || !rcBuildPolyMeshDetail(&ctx_, *tile.poly, *chf, cfg.detailSampleDist,
                                                   cfg.detailSampleMaxError, *tile.detail))
            return false;
        // Flags are 0 after rcBuildPolyMesh and the default filter rejects them.
        for (int i = 0; i < tile.poly->npolys; ++i) {
            tile.poly->flags[i] = kNavFlagWalk;
            tile.poly->areas[i] = kWalkArea;
        }
        return true;
    }

    // Packs the stored tiles, with the given links, into a new Detour mesh. It leaves tiles_
    // unchanged, so it can run once without links and again with them.
    DetourMeshPtr Assemble(const std::vector<OffMeshLink>& links) {
        DetourMeshPtr mesh(dtAllocNavMesh());
        if (!mesh) return nullptr;
        dtNavMeshParams params{};
        rcVcopy(params.orig, grid_.orig);
        params.tileWidth = grid_.tileWidth;
        // Detour's tile height is the extent along z, not the vertical one; tiles are square.
        params.tileHeight = grid_.tileWidth;
        int tileCount = grid_.tilesX * grid_.tilesZ;
        // Finds the smallest power of two that holds all tiles and gives the other bits to
        // polygons. For 99 tiles that is 7 bits, so 128 tiles and 2^15 = 32768 polygons each; a
        // single tile is capped at 2^16.
        unsigned int tileBits = 0;
        while ((1 << tileBits) < tileCount) ++tileBits;
        params.maxTiles = 1 << tileBits;
        params.maxPolys = 1 << std::min(22u - tileBits, 16u);
        if (dtStatusFailed(mesh->init(&params))) return nullptr;

        // Links by the tile holding their start.
        std::vector<std::vector<int>> byTile(tileCount);
        for (size_t i = 0; i < links.size(); ++i) {
            // Detour stores a connection only in the tile that contains its start. Clamping puts a
            // start lying exactly on the far edge of the grid into the last tile.
            int tx = static_cast<int>((links[i].pos[0] - grid_.orig[0]) / grid_.tileWidth);
            int tz = static_cast<int>((links[i].pos[2] - grid_.orig[2]) / grid_.tileWidth);
            tx = std::clamp(tx, 0, grid_.tilesX - 1);
            tz = std::clamp(tz, 0, grid_.tilesZ - 1);
            byTile[tx + tz * grid_.tilesX].push_back(static_cast<int>(i));
        }
        std::vector<float> conVerts, conRad;
        std::vector<unsigned char> conDir, conArea;
        std::vector<unsigned short> conFlags;
        std::vector<unsigned int> conId;
        for (Tile& tile : tiles_) {
            // These six arrays run in parallel, one entry per link (six floats in conVerts), and
            // are emptied for each tile while keeping their memory.
            conVerts.clear();
            conRad.clear();
            conDir.clear();
            conArea.clear();
            conFlags.clear();
            conId.clear();
            for (int i : byTile[tile.x + tile.z * grid_.tilesX]) {
                conVerts.insert(conVerts.end(), links[i].pos, links[i].pos + 6);
                conRad.push_back(s_.agentRadius);
                conDir.push_back(links[i].bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
                conArea.push_back(kLinkArea);
                conFlags.push_back(kNavFlagLink);
                // The user id is the link's index in the list passed in.
                conId.push_back(static_cast<unsigned int>(i));
            }
            const rcPolyMesh& pm = *tile.poly;
            const rcPolyMeshDetail& dm = *tile.detail;
            dtNavMeshCreateParams p{};
            p.verts = pm.verts;
            p.vertCount = pm.nverts;
            p.polys = pm.polys;
            p.polyAreas = pm.areas;
            p.polyFlags = pm.flags;
            p.polyCount = pm.npolys;
            p.nvp = pm.nvp;
            p.detailMeshes = dm.meshes;
            p.detailVerts = dm.verts;
            p.detailVertsCount = dm.nverts;
            p.detailTris = dm.tris;
            p.detailTriCount = dm.ntris;
            p.offMeshConCount = static_cast<int>(conRad.size());
            if (p.offMeshConCount > 0) {
                p.offMeshConVerts = conVerts.data();
                p.offMeshConRad = conRad.data();
                p.offMeshConDir = conDir.data();
                p.offMeshConAreas = conArea.data();
                p.offMeshConFlags = conFlags.data();
                p.offMeshConUserID = conId.data();
            }
            // These three are in world units, unlike the voxel counts of the same names in cfg_.
            p.walkableHeight = s_.agentHeight;
            p.walkableRadius = s_.agentRadius;
            p.walkableClimb = s_.agentMaxClimb;
            p.tileX = tile.x;
            p.tileY = tile.z;
            p.tileLayer = 0;
            // Recast has already taken the border off these bounds, so they are the tile's own.
            rcVcopy(p.bmin, pm.bmin);
            rcVcopy(p.bmax, pm.bmax);
            p.cs = cfg_.cs;
            p.ch = cfg_.ch;
            p.buildBvTree = true;
            unsigned char* data = nullptr;
            int size = 0;
            // A tile that Detour cannot pack is skipped, and the rest of the mesh is still built.
            if (!dtCreateNavMeshData(&p, &data, &size)) continue;
            // On success the mesh takes ownership of data; on failure it stays ours and has to be
            // freed here.
            if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr)))
                dtFree(data);
        }
        return mesh;
    }

    // Held by reference, so the settings and the input must outlive the builder.
    const NavMeshBuildSettings& s_;
    const NavMeshInput& in_;
    // False turns off Recast's logging and timers.
    rcContext ctx_{false};
    rcConfig cfg_{};
    Grid grid_{};
    const float* verts_ = nullptr;
    int nverts_ = 0, ntris_ = 0;
    float bmin_[3], bmax_[3];
    std::vector<unsigned char> areas_;
    // Triangle numbers for each tile, at index x + z * tilesX.
    std::vector<std::vector<int>> tileTris_;
    std::vector<int> scratchTris_;
    std::vector<unsigned char> scratchAreas_;
    std::vector<Tile> tiles_;
};

}  // namespace

DetourMeshPtr NavMeshBuilder::Build(const NavMeshInput& input) {
    return Builder(settings_, input).Run();
}

// Detour adds one polygon for each off-mesh connection; those are subtracted so that only ground
// polygons count. getMaxTiles is the capacity, and unused slots have no header.
int CountPolygons(const dtNavMesh& mesh) {
    int n = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) n += tile->header->polyCount - tile->header->offMeshConCount;
    }
    return n;
}

int CountTiles(const dtNavMesh& mesh) {
    int n = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) ++n;
    }
    return n;
}

// Reads the links back from the mesh itself, so it needs no list from the build. A connection
// holds its start in the first three floats and its end in the next three.
void CollectLinks(const dtNavMesh& mesh, std::vector<NavMeshLink>& out) {
    out.clear();
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header) continue;
        for (int k = 0; k < tile->header->offMeshConCount; ++k) {
            const dtOffMeshConnection& con = tile->offMeshCons[k];
            NavMeshLink link;
            link.start = ToVec(con.pos);
            link.end = ToVec(con.pos + 3);
            link.bidirectional = (con.flags & DT_OFFMESH_CON_BIDIR) != 0;
            out.push_back(link);
        }
    }
}

}  // namespace dash
