// Recast tile builds, the inside-solid filter, link probing and the Detour assembly.
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace dash {

void DetourMeshDeleter::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

namespace {

constexpr unsigned char kLinkArea = 1;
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

struct Tile {
    int x = 0, z = 0;
    PolyMeshPtr poly;
    DetailPtr detail;
};

struct Link {
    float pos[6];
    bool bidirectional;
};

// The triangles of one tile, bucketed on a coarse xz grid for vertical ray tests.
class TileTriangles {
public:
    TileTriangles(const float* verts, const int* tris, const std::vector<int>& ids,
                  const float* bmin, const float* bmax, float bucket)
        : verts_(verts), tris_(tris), ids_(ids), bucket_(bucket) {
        ox_ = bmin[0];
        oz_ = bmin[2];
        w_ = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / bucket)));
        h_ = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / bucket)));
        start_.assign(static_cast<size_t>(w_ * h_) + 1, 0);
        auto range = [&](int t, int& x0, int& x1, int& z0, int& z1) {
            const float* a = &verts_[tris_[t * 3] * 3];
            const float* b = &verts_[tris_[t * 3 + 1] * 3];
            const float* c = &verts_[tris_[t * 3 + 2] * 3];
            x0 = Clampi(static_cast<int>((std::min({a[0], b[0], c[0]}) - ox_) / bucket_));
            x1 = Clampi(static_cast<int>((std::max({a[0], b[0], c[0]}) - ox_) / bucket_), w_);
            z0 = Clampi(static_cast<int>((std::min({a[2], b[2], c[2]}) - oz_) / bucket_), h_);
            z1 = Clampi(static_cast<int>((std::max({a[2], b[2], c[2]}) - oz_) / bucket_), h_);
        };
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<int> fill;
            if (pass == 1) {
                for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
                items_.resize(start_.back());
                fill.assign(start_.begin(), start_.end() - 1);
            }
            for (int t : ids_) {
                int x0, x1, z0, z1;
                range(t, x0, x1, z0, z1);
                for (int z = z0; z <= z1; ++z)
                    for (int x = x0; x <= x1; ++x) {
                        int cell = x + z * w_;
                        if (pass == 0)
                            ++start_[cell + 1];
                        else
                            items_[fill[cell]++] = t;
                    }
            }
        }
    }

    // Casts a ray straight up from (x, y, z): +1 when the first surface it meets faces
    // up (the ray starts inside a closed solid), -1 when it faces down, 0 for none.
    // Coincident faces (a box standing on a box) count as facing up.
    int FirstFacingAbove(float x, float y, float z) const {
        int bx = static_cast<int>((x - ox_) / bucket_), bz = static_cast<int>((z - oz_) / bucket_);
        if (bx < 0 || bz < 0 || bx >= w_ || bz >= h_) return 0;
        int cell = bx + bz * w_;
        float best = 1e30f;
        int facing = 0;
        for (int i = start_[cell]; i < start_[cell + 1]; ++i) {
            int t = items_[i];
            const float* a = &verts_[tris_[t * 3] * 3];
            const float* b = &verts_[tris_[t * 3 + 1] * 3];
            const float* c = &verts_[tris_[t * 3 + 2] * 3];
            // Barycentric coordinates in xz.
            float d = (b[2] - c[2]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[2] - c[2]);
            if (std::fabs(d) < 1e-9f) continue;  // vertical triangle
            float u = ((b[2] - c[2]) * (x - c[0]) + (c[0] - b[0]) * (z - c[2])) / d;
            float v = ((c[2] - a[2]) * (x - c[0]) + (a[0] - c[0]) * (z - c[2])) / d;
            float w = 1 - u - v;
            if (u < -1e-5f || v < -1e-5f || w < -1e-5f) continue;
            float hy = u * a[1] + v * b[1] + w * c[1];
            if (hy <= y) continue;
            // Normal y of cross(b - a, c - a): positive faces up.
            float ny = (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
            int f = ny > 0 ? 1 : -1;
            if (hy < best - 1e-3f) {
                best = hy;
                facing = f;
            } else if (hy < best + 1e-3f && f > 0) {
                facing = 1;
            }
        }
        return facing;
    }

private:
    static int Clampi(int v, int hi = 1 << 30) { return std::max(0, std::min(v, hi - 1)); }

    const float* verts_;
    const int* tris_;
    const std::vector<int>& ids_;
    float bucket_, ox_, oz_;
    int w_, h_;
    std::vector<int> start_, items_;
};

// Walkable spans inside a closed solid (the ground under a building) are dropped:
// the first surface straight above them faces up. Spans with open sky above are kept
// without a test, so only covered ground pays for the ray.
void DropSpansInsideSolids(rcHeightfield& hf, const TileTriangles& tris) {
    for (int z = 0; z < hf.height; ++z)
        for (int x = 0; x < hf.width; ++x)
            for (rcSpan* s = hf.spans[x + z * hf.width]; s; s = s->next) {
                if (s->area == RC_NULL_AREA || !s->next) continue;
                float px = hf.bmin[0] + (x + 0.5f) * hf.cs;
                float pz = hf.bmin[2] + (z + 0.5f) * hf.cs;
                float py = hf.bmin[1] + s->smax * hf.ch + 0.01f;
                if (tris.FirstFacingAbove(px, py, pz) > 0) s->area = RC_NULL_AREA;
            }
}

struct Grid {
    float orig[3];
    float tileWidth;
    int tilesX, tilesZ;
};

class Builder {
public:
    Builder(const NavMeshBuildSettings& s, const NavMeshInput& in) : s_(s), in_(in) {}

    DetourMeshPtr Run() {
        if (in_.indices.size() < 3 || in_.vertices.empty()) return nullptr;
        verts_ = &in_.vertices[0].x;
        nverts_ = static_cast<int>(in_.vertices.size());
        ntris_ = static_cast<int>(in_.indices.size() / 3);
        for (int i = 0; i < ntris_ * 3; ++i)
            if (in_.indices[i] < 0 || in_.indices[i] >= nverts_) return nullptr;
        SetUp();
        BuildTiles();
        if (tiles_.empty()) return nullptr;
        DetourMeshPtr mesh = Assemble({});
        if (!mesh || !s_.generateLinks) return mesh;
        std::vector<Link> links = FindLinks(*mesh);
        if (links.empty()) return mesh;
        return Assemble(links);
    }

private:
    void SetUp() {
        rcCalcBounds(verts_, nverts_, bmin_, bmax_);
        cfg_ = {};
        cfg_.cs = s_.cellSize;
        cfg_.ch = s_.cellHeight;
        cfg_.walkableSlopeAngle = s_.agentMaxSlope;
        cfg_.walkableHeight = static_cast<int>(std::ceil(s_.agentHeight / cfg_.ch));
        cfg_.walkableClimb = static_cast<int>(std::floor(s_.agentMaxClimb / cfg_.ch));
        cfg_.walkableRadius = static_cast<int>(std::ceil(s_.agentRadius / cfg_.cs - 1e-4f));
        cfg_.maxEdgeLen = static_cast<int>(12.0f / cfg_.cs);
        cfg_.maxSimplificationError = 1.3f;
        int minCells = static_cast<int>(s_.minRegionSize / cfg_.cs);
        cfg_.minRegionArea = minCells * minCells;
        cfg_.mergeRegionArea = 20 * 20;
        cfg_.maxVertsPerPoly = 6;
        cfg_.tileSize = std::max(16, s_.tileSize);
        cfg_.borderSize = cfg_.walkableRadius + 3;
        cfg_.width = cfg_.tileSize + cfg_.borderSize * 2;
        cfg_.height = cfg_.width;
        cfg_.detailSampleDist = cfg_.cs * 6;
        cfg_.detailSampleMaxError = cfg_.ch;

        // Tiles: Detour's 32-bit refs share 22 bits between tile and polygon indices.
        float tileWidth = cfg_.tileSize * cfg_.cs;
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
                if (BuildTile(tileTris_[x + z * grid_.tilesX], tile))
                    tiles_.push_back(std::move(tile));
            }
    }

    bool BuildTile(const std::vector<int>& ids, Tile& tile) {
        if (ids.empty()) return false;
        rcConfig cfg = cfg_;
        const float tw = grid_.tileWidth;
        cfg.bmin[0] = bmin_[0] + tile.x * tw - cfg.borderSize * cfg.cs;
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
        for (int t : ids) {
            for (int k = 0; k < 3; ++k) scratchTris_.push_back(in_.indices[t * 3 + k]);
            scratchAreas_.push_back(areas_[t]);
        }
        const int nt = static_cast<int>(ids.size());
        if (!rcRasterizeTriangles(&ctx_, verts_, nverts_, scratchTris_.data(), scratchAreas_.data(),
                                  nt, *hf, cfg.walkableClimb))
            return false;
        rcFilterLowHangingWalkableObstacles(&ctx_, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx_, cfg.walkableHeight, *hf);
        TileTriangles buckets(verts_, in_.indices.data(), ids, cfg.bmin, cfg.bmax, 2.0f);
        DropSpansInsideSolids(*hf, buckets);

        std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
        if (!chf ||
            !rcBuildCompactHeightfield(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
            return false;
        hf.reset();
        if (!rcErodeWalkableArea(&ctx_, cfg.walkableRadius, *chf)) return false;
        if (!rcBuildDistanceField(&ctx_, *chf)) return false;
        if (!rcBuildRegions(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
            return false;
        std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
        if (!cset || !rcBuildContours(&ctx_, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen,
                                      *cset, RC_CONTOUR_TESS_WALL_EDGES))
            return false;
        if (cset->nconts == 0) return false;
        tile.poly.reset(rcAllocPolyMesh());
        if (!tile.poly || !rcBuildPolyMesh(&ctx_, *cset, cfg.maxVertsPerPoly, *tile.poly))
            return false;
        if (tile.poly->npolys == 0) return false;
        tile.detail.reset(rcAllocPolyMeshDetail());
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

    DetourMeshPtr Assemble(const std::vector<Link>& links) {
        DetourMeshPtr mesh(dtAllocNavMesh());
        if (!mesh) return nullptr;
        dtNavMeshParams params{};
        rcVcopy(params.orig, grid_.orig);
        params.tileWidth = grid_.tileWidth;
        params.tileHeight = grid_.tileWidth;
        int tileCount = grid_.tilesX * grid_.tilesZ;
        unsigned int tileBits = 0;
        while ((1 << tileBits) < tileCount) ++tileBits;
        params.maxTiles = 1 << tileBits;
        params.maxPolys = 1 << std::min(22u - tileBits, 16u);
        if (dtStatusFailed(mesh->init(&params))) return nullptr;

        // Links by the tile holding their start.
        std::vector<std::vector<int>> byTile(tileCount);
        for (size_t i = 0; i < links.size(); ++i) {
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
            p.walkableHeight = s_.agentHeight;
            p.walkableRadius = s_.agentRadius;
            p.walkableClimb = s_.agentMaxClimb;
            p.tileX = tile.x;
            p.tileY = tile.z;
            p.tileLayer = 0;
            rcVcopy(p.bmin, pm.bmin);
            rcVcopy(p.bmax, pm.bmax);
            p.cs = cfg_.cs;
            p.ch = cfg_.ch;
            p.buildBvTree = true;
            unsigned char* data = nullptr;
            int size = 0;
            if (!dtCreateNavMeshData(&p, &data, &size)) continue;
            if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr)))
                dtFree(data);
        }
        return mesh;
    }

    // Probes just outside every boundary edge for a lower surface: a drop between the
    // climb height and the drop limit becomes a one-way link down, a difference within
    // the climb-up limit a two-way link. Links closer than linkSpacing merge into one.
    std::vector<Link> FindLinks(const dtNavMesh& mesh) {
        std::vector<Link> links;
        dtNavMeshQuery* query = dtAllocNavMeshQuery();
        if (!query || dtStatusFailed(query->init(&mesh, 2048))) {
            dtFreeNavMeshQuery(query);
            return links;
        }
        dtQueryFilter filter;
        filter.setIncludeFlags(kNavFlagWalk);
        const float climb = s_.agentMaxClimb;
        const float probeOut = s_.agentRadius * 2 + s_.cellSize * 2;
        const float probeRadius = s_.agentRadius * 2;
        const float spacing = std::max(0.5f, s_.linkSpacing);
        std::unordered_map<int64_t, std::vector<int>> near;
        auto cellKey = [&](int64_t cx, int64_t cz) { return (cx << 32) ^ (cz & 0xffffffff); };
        auto cellOf = [&](float v) { return static_cast<int64_t>(std::floor(v / spacing)); };
        auto tooClose = [&](const float* a, const float* b) {
            int64_t cx = cellOf(a[0]), cz = cellOf(a[2]);
            for (int64_t dz = -1; dz <= 1; ++dz)
                for (int64_t dx = -1; dx <= 1; ++dx) {
                    auto it = near.find(cellKey(cx + dx, cz + dz));
                    if (it == near.end()) continue;
                    for (int i : it->second) {
                        const float* s = links[i].pos;
                        if (rcVdistSqr(s, a) < spacing * spacing &&
                            rcVdistSqr(s + 3, b) < spacing * spacing)
                            return true;
                    }
                }
            return false;
        };

        dtPolyRef found[64];
        for (int ti = 0; ti < mesh.getMaxTiles(); ++ti) {
            const dtMeshTile* tile = mesh.getTile(ti);
            if (!tile || !tile->header) continue;
            dtPolyRef base = mesh.getPolyRefBase(tile);
            for (int pi = 0; pi < tile->header->polyCount; ++pi) {
                const dtPoly& poly = tile->polys[pi];
                if (poly.getType() != DT_POLYTYPE_GROUND) continue;
                float centre[3] = {0, 0, 0};
                for (int k = 0; k < poly.vertCount; ++k)
                    rcVadd(centre, centre, &tile->verts[poly.verts[k] * 3]);
                for (float& c : centre) c /= poly.vertCount;
                for (int e = 0; e < poly.vertCount; ++e) {
                    if (poly.neis[e] != 0) continue;  // inner or tile-border edge
                    const float* a = &tile->verts[poly.verts[e] * 3];
                    const float* b = &tile->verts[poly.verts[(e + 1) % poly.vertCount] * 3];
                    float ex = b[0] - a[0], ez = b[2] - a[2];
                    float len = std::sqrt(ex * ex + ez * ez);
                    if (len < 1e-3f) continue;
                    float nx = ez / len, nz = -ex / len;
                    float mx = (a[0] + b[0]) * 0.5f - centre[0],
                          mz = (a[2] + b[2]) * 0.5f - centre[2];
                    if (nx * mx + nz * mz < 0) {
                        nx = -nx;
                        nz = -nz;
                    }
                    int samples = std::max(1, static_cast<int>(len / s_.linkSampleStep));
                    for (int k = 0; k < samples; ++k) {
                        float t = (k + 0.5f) / samples;
                        float edgePt[3] = {a[0] + ex * t, a[1] + (b[1] - a[1]) * t, a[2] + ez * t};
                        float top[3];
                        if (dtStatusFailed(
                                query->closestPointOnPoly(base | pi, edgePt, top, nullptr)))
                            continue;
                        float probe[3] = {top[0] + nx * probeOut, top[1], top[2] + nz * probeOut};
                        float lowest = s_.linkMaxDropHeight;
                        float centreY = top[1] - (climb + lowest) * 0.5f;
                        float box[3] = {probeRadius, (lowest - climb) * 0.5f, probeRadius};
                        float c[3] = {probe[0], centreY, probe[2]};
                        int n = 0;
                        query->queryPolygons(c, box, &filter, found, &n, 64);
                        float bestY = -1e30f, best[3] = {0, 0, 0};
                        for (int f = 0; f < n; ++f) {
                            float pt[3];
                            if (dtStatusFailed(
                                    query->closestPointOnPoly(found[f], probe, pt, nullptr)))
                                continue;
                            float dx = pt[0] - probe[0], dz = pt[2] - probe[2];
                            float drop = top[1] - pt[1];
                            if (dx * dx + dz * dz > probeRadius * probeRadius) continue;
                            if (drop <= climb + s_.cellHeight || drop > s_.linkMaxDropHeight)
                                continue;
                            if (pt[1] > bestY) {
                                bestY = pt[1];
                                rcVcopy(best, pt);
                            }
                        }
                        if (bestY < -1e29f || tooClose(top, best)) continue;
                        Link link;
                        rcVcopy(link.pos, top);
                        rcVcopy(link.pos + 3, best);
                        link.bidirectional = top[1] - best[1] <= s_.linkMaxClimbHeight;
                        near[cellKey(cellOf(top[0]), cellOf(top[2]))].push_back(
                            static_cast<int>(links.size()));
                        links.push_back(link);
                    }
                }
            }
        }
        dtFreeNavMeshQuery(query);
        return links;
    }

    const NavMeshBuildSettings& s_;
    const NavMeshInput& in_;
    rcContext ctx_{false};
    rcConfig cfg_{};
    Grid grid_{};
    const float* verts_ = nullptr;
    int nverts_ = 0, ntris_ = 0;
    float bmin_[3], bmax_[3];
    std::vector<unsigned char> areas_;
    std::vector<std::vector<int>> tileTris_;
    std::vector<int> scratchTris_;
    std::vector<unsigned char> scratchAreas_;
    std::vector<Tile> tiles_;
};

}  // namespace

DetourMeshPtr NavMeshBuilder::Build(const NavMeshInput& input) {
    return Builder(settings_, input).Run();
}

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

void CollectLinks(const dtNavMesh& mesh, std::vector<NavMeshLink>& out) {
    out.clear();
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header) continue;
        for (int k = 0; k < tile->header->offMeshConCount; ++k) {
            const dtOffMeshConnection& con = tile->offMeshCons[k];
            NavMeshLink link;
            link.start = Vector3(con.pos[0], con.pos[1], con.pos[2]);
            link.end = Vector3(con.pos[3], con.pos[4], con.pos[5]);
            link.bidirectional = (con.flags & DT_OFFMESH_CON_BIDIR) != 0;
            out.push_back(link);
        }
    }
}

}  // namespace dash
