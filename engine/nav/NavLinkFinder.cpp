/*
 * Walks the ground polygons of a finished Detour mesh and proposes connections from their open
 * edges to surfaces below. Control narrows from tile to polygon to edge to sample; each sample
 * gives a point on the edge and a probe point outside it, the mesh is queried below the probe, and
 * a surviving pair is recorded. The link list and a grid index over it grow together, so earlier
 * finds suppress later ones and the result depends on visiting order. A finder object serves a
 * single run, because the list is moved out at the end.
 */
#include "engine/nav/NavLinkFinder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace dash {

namespace {

class LinkFinder {
public:
    // With the default settings probeOut_ is 0.5 * 2 + 0.25 * 2 = 1.5 and probeRadius_ is 1, so
    // landings lie 0.5 to 2.5 units out from the edge sample. The floor of 0.5 on spacing_ keeps
    // the division in CellOf away from zero.
    LinkFinder(const dtNavMesh& mesh, const NavMeshBuildSettings& s)
        : mesh_(mesh),
          s_(s),
          climb_(s.agentMaxClimb),
          probeOut_(s.agentRadius * 2 + s.cellSize * 2),
          probeRadius_(s.agentRadius * 2),
          spacing_(std::max(0.5f, s.linkSpacing)) {
        // Link polygons carry another flag, so a landing is only looked for on walkable ground.
        filter_.setIncludeFlags(kNavFlagWalk);
    }
    ~LinkFinder() { dtFreeNavMeshQuery(query_); }
    LinkFinder(const LinkFinder&) = delete;
    LinkFinder& operator=(const LinkFinder&) = delete;

    std::vector<OffMeshLink> Run() {
        query_ = dtAllocNavMeshQuery();
        if (!query_ || dtStatusFailed(query_->init(&mesh_, 2048))) return {};
        for (int ti = 0; ti < mesh_.getMaxTiles(); ++ti) {
            const dtMeshTile* tile = mesh_.getTile(ti);
            if (!tile || !tile->header) continue;
            // The polygon index sits in the low bits of a reference, so OR-ing it into the tile's
            // base reference names that polygon.
            dtPolyRef base = mesh_.getPolyRefBase(tile);
            for (int pi = 0; pi < tile->header->polyCount; ++pi)
                ProbePolygon(*tile, base | pi, tile->polys[pi]);
        }
        return std::move(links_);
    }

private:
    // Probes the outer edges of one ground polygon (those with no neighbour).
    void ProbePolygon(const dtMeshTile& tile, dtPolyRef ref, const dtPoly& poly) {
        if (poly.getType() != DT_POLYTYPE_GROUND) return;
        float centre[3] = {0, 0, 0};
        for (int k = 0; k < poly.vertCount; ++k)
            rcVadd(centre, centre, &tile.verts[poly.verts[k] * 3]);
        for (float& c : centre) c /= poly.vertCount;
        for (int e = 0; e < poly.vertCount; ++e) {
            if (poly.neis[e] != 0) continue;  // inner or tile-border edge
            const float* a = &tile.verts[poly.verts[e] * 3];
            const float* b = &tile.verts[poly.verts[(e + 1) % poly.vertCount] * 3];
            ProbeEdge(ref, a, b, centre);
        }
    }

    // Samples the edge a-b of polygon `ref` and probes outward (away from `centre`)
    // from each sample for a landing; each landing not too close to a known link
    // becomes one.
    void ProbeEdge(dtPolyRef ref, const float* a, const float* b, const float* centre) {
        float ex = b[0] - a[0], ez = b[2] - a[2];
        float len = std::sqrt(ex * ex + ez * ez);
        // An edge with no horizontal length has no outward direction, and dividing by len would
        // blow up.
        if (len < 1e-3f) return;
        float nx = ez / len, nz = -ex / len;
        float mx = (a[0] + b[0]) * 0.5f - centre[0], mz = (a[2] + b[2]) * 0.5f - centre[2];
        // (nx, nz) is perpendicular to the edge but may point either way. Polygons are convex, so
        // the direction from the centre to the edge's midpoint tells which side is outside.
        if (nx * mx + nz * mz < 0) {
            nx = -nx;
            nz = -nz;
        }
        // Samples sit in the middle of equal parts: a 5 unit edge with step 2 gets two, at 1.25
        // and 3.75 units. An edge shorter than the step still gets one, at its middle.
        int samples = std::max(1, static_cast<int>(len / s_.linkSampleStep));
        for (int k = 0; k < samples; ++k) {
            float t = (k + 0.5f) / samples;
            float edgePoint[3] = {a[0] + ex * t, a[1] + (b[1] - a[1]) * t, a[2] + ez * t};
            float top[3];
            // The straight line between two vertices can miss the detailed surface, so the height
            // is taken from the polygon itself.
            if (dtStatusFailed(query_->closestPointOnPoly(ref, edgePoint, top, nullptr))) continue;
            float probe[3] = {top[0] + nx * probeOut_, top[1], top[2] + nz * probeOut_};
            float landing[3] = {0, 0, 0};
            if (!FindLanding(top, probe, landing) || TooClose(top, landing)) continue;
            Add(top, landing);
        }
    }

    // The highest mesh point within probeRadius across of `probe` that lies between
    // the climb height and the drop limit below `top`.
    bool FindLanding(const float* top, const float* probe, float* landing) {
        float lowest = s_.linkMaxDropHeight;
        // The box spans exactly the allowed drops: with climb 0.4 and limit 40 its centre is 20.2
        // below top and its half height 19.8.
        float centreY = top[1] - (climb_ + lowest) * 0.5f;
        float box[3] = {probeRadius_, (lowest - climb_) * 0.5f, probeRadius_};
        float c[3] = {probe[0], centreY, probe[2]};
        int n = 0;
        query_->queryPolygons(c, box, &filter_, found_, &n, kMaxFound);
        float bestY = -1e30f;
        for (int f = 0; f < n; ++f) {
            float pt[3];
            // The query selects polygons by their bounds, so the nearest point of each is checked
            // again for distance and drop below.
            if (dtStatusFailed(query_->closestPointOnPoly(found_[f], probe, pt, nullptr))) continue;
            float dx = pt[0] - probe[0], dz = pt[2] - probe[2];
            float drop = top[1] - pt[1];
            if (dx * dx + dz * dz > probeRadius_ * probeRadius_) continue;
            // One cellHeight is added to the climb because mesh heights are only that precise; by
            // default a drop must exceed 0.6.
            if (drop <= climb_ + s_.cellHeight || drop > s_.linkMaxDropHeight) continue;
            if (pt[1] > bestY) {
                bestY = pt[1];
                rcVcopy(landing, pt);
            }
        }
        return bestY >= -1e29f;
    }

    // Links are bucketed by their upper end on a grid of linkSpacing cells.
    static int64_t CellKey(int64_t cx, int64_t cz) { return (cx << 32) ^ (cz & 0xffffffff); }
    int64_t CellOf(float v) const { return static_cast<int64_t>(std::floor(v / spacing_)); }

    // True when a known link has both ends within linkSpacing of a and b.
    bool TooClose(const float* a, const float* b) const {
        int64_t cx = CellOf(a[0]), cz = CellOf(a[2]);
        // Cells are as wide as the spacing, so a link near enough to matter has its upper end in
        // this cell or one of its eight neighbours.
        for (int64_t dz = -1; dz <= 1; ++dz)
            for (int64_t dx = -1; dx <= 1; ++dx) {
                auto it = near_.find(CellKey(cx + dx, cz + dz));
                if (it == near_.end()) continue;
                for (int i : it->second) {
                    const float* s = links_[i].pos;
                    if (rcVdistSqr(s, a) < spacing_ * spacing_ &&
                        rcVdistSqr(s + 3, b) < spacing_ * spacing_)
                        return true;
                }
            }
        return false;
    }

    void Add(const float* top, const float* landing) {
        OffMeshLink link;
        rcVcopy(link.pos, top);
        rcVcopy(link.pos + 3, landing);
        link.bidirectional = top[1] - landing[1] <= s_.linkMaxClimbHeight;
        // The size before the push is the index the new link is about to get, so this line must
        // come first.
        near_[CellKey(CellOf(top[0]), CellOf(top[2]))].push_back(static_cast<int>(links_.size()));
        links_.push_back(link);
    }

    static constexpr int kMaxFound = 64;

    const dtNavMesh& mesh_;
    const NavMeshBuildSettings& s_;
    const float climb_, probeOut_, probeRadius_, spacing_;
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    dtPolyRef found_[kMaxFound];
    std::vector<OffMeshLink> links_;
    std::unordered_map<int64_t, std::vector<int>> near_;  // cell -> indices in links_
};

}  // namespace

std::vector<OffMeshLink> FindLinks(const dtNavMesh& mesh, const NavMeshBuildSettings& settings) {
    return LinkFinder(mesh, settings).Run();
}

}  // namespace dash
