// Tile checks: the layout of dtCreateNavMeshData, then indices, then geometry.
#include "engine/nav/NavTileCheck.h"

#include <DetourNavMesh.h>

#include <climits>
#include <cmath>
#include <cstdint>

namespace dash {

namespace {

// Coordinates beyond this are no place of a city, which spans a few hundred units;
// below it every squared distance Detour takes stays finite (an infinite one leaves
// its nearest-edge search without an edge).
constexpr float kFarthest = 1e6f;

// DT_DETAIL_EDGE_BOUNDARY for each of a detail triangle's three edges.
constexpr unsigned char kOutlineEdges = 0x01 | 0x04 | 0x10;

// Rounding room for positions that the builder computes in floats.
constexpr float kSlack = 0.01f;

bool Near(float a, float b) {
    return std::fabs(a - b) <= kSlack + 1e-5f * std::fabs(b);
}

uint64_t Align4(uint64_t n) {
    return (n + 3) & ~uint64_t{3};
}

}  // namespace

bool WithinNavWorld(const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= kFarthest)) return false;
    return true;
}

// A Detour tile as dtCreateNavMeshData lays it out, checked field by field against
// its data before addTile, which trusts every count and index it is given.
bool CheckNavTile(const unsigned char* data, size_t size, const dtNavMeshParams& params,
                  std::string& why) {
    auto fail = [&why](const char* fault) {
        why = fault;
        return false;
    };
    if (size < sizeof(dtMeshHeader)) return fail("is shorter than a tile header");
    const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
    if (h->magic != DT_NAVMESH_MAGIC) return fail("has no Detour magic");
    if (h->version != DT_NAVMESH_VERSION) return fail("has another Detour version");
    const int counts[] = {h->polyCount,       h->vertCount,       h->maxLinkCount,
                          h->detailMeshCount, h->detailVertCount, h->detailTriCount,
                          h->bvNodeCount,     h->offMeshConCount, h->offMeshBase};
    for (int c : counts)
        if (c < 0) return fail("has a negative count");
    // Sizes in 64 bits: no count can overflow them.
    const uint64_t sizes[] = {
        Align4(sizeof(dtMeshHeader)),
        Align4(sizeof(float) * 3 * uint64_t(h->vertCount)),
        Align4(sizeof(dtPoly) * uint64_t(h->polyCount)),
        Align4(sizeof(dtLink) * uint64_t(h->maxLinkCount)),
        Align4(sizeof(dtPolyDetail) * uint64_t(h->detailMeshCount)),
        Align4(sizeof(float) * 3 * uint64_t(h->detailVertCount)),
        Align4(4 * uint64_t(h->detailTriCount)),
        Align4(sizeof(dtBVNode) * uint64_t(h->bvNodeCount)),
        Align4(sizeof(dtOffMeshConnection) * uint64_t(h->offMeshConCount)),
    };
    uint64_t total = 0;
    for (uint64_t s : sizes) total += s;
    if (total != size) return fail("has counts that do not match its size");
    if (h->polyCount > params.maxPolys) return fail("has more polygons than the mesh allows");
    // addTile threads its free list through the links, the last one included.
    if (h->maxLinkCount < 1) return fail("has no room for links");
    if (uint64_t(h->offMeshBase) + uint64_t(h->offMeshConCount) != uint64_t(h->polyCount) ||
        h->detailMeshCount != h->offMeshBase)
        return fail("has polygon counts that do not add up");
    if (!WithinNavWorld(h->bmin, 3) || !WithinNavWorld(h->bmax, 3) ||
        !WithinNavWorld(&h->walkableHeight, 1) || !WithinNavWorld(&h->walkableRadius, 1) ||
        !WithinNavWorld(&h->walkableClimb, 1) || !std::isfinite(h->bvQuantFactor) ||
        h->bvQuantFactor < 0)
        return fail("has bounds out of range");
    for (int k = 0; k < 3; ++k) {
        // Queries quantise positions inside the bounds to 16 bits.
        if (h->bmin[k] > h->bmax[k] || h->bvQuantFactor * (h->bmax[k] - h->bmin[k]) > 65534.0f)
            return fail("has bounds out of range");
    }

    const unsigned char* d = data + sizes[0];
    const auto* verts = reinterpret_cast<const float*>(d);
    d += sizes[1];
    const auto* polys = reinterpret_cast<const dtPoly*>(d);
    d += sizes[2] + sizes[3];
    const auto* details = reinterpret_cast<const dtPolyDetail*>(d);
    d += sizes[4];
    const auto* detailVerts = reinterpret_cast<const float*>(d);
    d += sizes[5];
    const unsigned char* detailTris = d;
    d += sizes[6];
    const auto* nodes = reinterpret_cast<const dtBVNode*>(d);
    d += sizes[7];
    const auto* links = reinterpret_cast<const dtOffMeshConnection*>(d);

    if (!WithinNavWorld(verts, 3 * size_t(h->vertCount)) ||
        !WithinNavWorld(detailVerts, 3 * size_t(h->detailVertCount)))
        return fail("has vertices out of range");
    for (int i = 0; i < h->polyCount; ++i) {
        const dtPoly& p = polys[i];
        const bool link = i >= h->offMeshBase;
        if (p.getType() != (link ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND))
            return fail("has a polygon of the wrong kind");
        if (link ? p.vertCount != 2 : (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON))
            return fail("has a polygon with a wrong vertex count");
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h->vertCount) return fail("has a vertex index out of range");
            const unsigned short n = p.neis[j];
            // 0: a border; 1..polyCount: a polygon of this tile; DT_EXT_LINK | side: the
            // neighbour tile on that side (0..7).
            if ((n & DT_EXT_LINK) ? (n & ~DT_EXT_LINK) > 7 : n > h->polyCount)
                return fail("has a neighbour index out of range");
        }
    }
    for (int i = 0; i < h->detailMeshCount; ++i) {
        const dtPolyDetail& pd = details[i];
        if (uint64_t(pd.vertBase) + pd.vertCount > uint64_t(h->detailVertCount) ||
            uint64_t(pd.triBase) + pd.triCount > uint64_t(h->detailTriCount))
            return fail("has a detail mesh out of range");
        // A detail triangle's corners are the polygon's vertices, then its own; its
        // fourth byte flags the edges on the polygon's outline (two bits per edge).
        // Detour's nearest point on a polygon walks those edges and assumes one exists.
        const int corners = polys[i].vertCount + pd.vertCount;
        bool outline = false;
        for (int t = 0; t < pd.triCount; ++t) {
            const unsigned char* tri = detailTris + (size_t(pd.triBase) + t) * 4;
            if (tri[0] >= corners || tri[1] >= corners || tri[2] >= corners)
                return fail("has a detail triangle index out of range");
            outline = outline || (tri[3] & kOutlineEdges) != 0;
        }
        if (!outline) return fail("has a detail mesh without an outline edge");
    }
    for (int i = 0; i < h->bvNodeCount; ++i) {
        // A leaf names a polygon; an inner node the number of nodes it spans.
        const int index = nodes[i].i;
        if (index >= 0 ? index >= h->polyCount : index == INT_MIN || -index > h->bvNodeCount - i)
            return fail("has a bounding-volume node out of range");
    }
    for (int i = 0; i < h->offMeshConCount; ++i) {
        const dtOffMeshConnection& c = links[i];
        if (c.poly != h->offMeshBase + i || !WithinNavWorld(c.pos, 6) ||
            !WithinNavWorld(&c.rad, 1) || c.rad < 0)
            return fail("has a link out of range");
    }
    // Geometry, which Detour's walks from polygon to polygon rely on: each ground
    // polygon is convex and wound as Recast winds them (clockwise seen from above),
    // lies in its tile's cell of the grid, and shares each inner edge with the
    // neighbour it names, which names it back over the same edge. Otherwise a ray
    // or a path can cross the same edge back and forth for ever.
    const float cellX = params.orig[0] + h->x * params.tileWidth;
    const float cellZ = params.orig[2] + h->y * params.tileHeight;
    if (!Near(h->bmin[0], cellX) || !Near(h->bmin[2], cellZ) ||
        !Near(h->bmax[0], cellX + params.tileWidth) || !Near(h->bmax[2], cellZ + params.tileHeight))
        return fail("lies outside its cell of the grid");
    auto corner = [&](const dtPoly& p, int j) { return verts + 3 * p.verts[j % p.vertCount]; };
    for (int i = 0; i < h->offMeshBase; ++i) {
        const dtPoly& p = polys[i];
        double area = 0;
        for (int j = 0; j < p.vertCount; ++j) {
            const float* a = corner(p, j);
            const float* b = corner(p, j + 1);
            const float* c = corner(p, j + 2);
            if (a[0] < h->bmin[0] - kSlack || a[0] > h->bmax[0] + kSlack ||
                a[2] < h->bmin[2] - kSlack || a[2] > h->bmax[2] + kSlack)
                return fail("has a polygon outside its bounds");
            area += double(a[0]) * b[2] - double(b[0]) * a[2];
            const double turn = (double(b[0]) - a[0]) * (double(c[2]) - a[2]) -
                                (double(c[0]) - a[0]) * (double(b[2]) - a[2]);
            if (turn > kSlack) return fail("has a polygon that is not convex");
        }
        // Zero area happens: Recast leaves a few upright slivers along steep steps.
        if (area > kSlack) return fail("has a polygon wound the wrong way");
        for (int j = 0; j < p.vertCount; ++j) {
            const unsigned short n = p.neis[j];
            if (n == 0 || (n & DT_EXT_LINK)) continue;
            if (n - 1 == i || n - 1 >= h->offMeshBase)
                return fail("has a polygon that is its own neighbour or a link's");
            const dtPoly& q = polys[n - 1];
            const unsigned short from = p.verts[j], to = p.verts[(j + 1) % p.vertCount];
            bool back = false;
            for (int k = 0; k < q.vertCount && !back; ++k)
                back = q.verts[k] == to && q.verts[(k + 1) % q.vertCount] == from &&
                       q.neis[k] == i + 1;
            if (!back) return fail("has neighbours that do not share their edge");
        }
    }
    return true;
}

}  // namespace dash
