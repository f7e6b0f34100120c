/*
 * Finds walkable spans that start inside a closed solid and marks them as not walkable.
 * TileTriangles sorts a tile's triangles into square xz buckets once, so that a vertical ray has
 * to test only the triangles of one bucket. DropSpansInsideSolids sends such a ray up from each
 * covered walkable span and drops the span when the nearest surface faces up, as the top of a box
 * does when seen from within. The heightfield and the triangles must therefore use the same
 * coordinates.
 */
#include "engine/nav/InsideSolidFilter.h"

#include <Recast.h>

#include <algorithm>
#include <cmath>

namespace dash {

TileTriangles::TileTriangles(const float* verts, const int* tris, const std::vector<int>& ids,
                             const float* bmin, const float* bmax, float bucket)
    : verts_(verts), tris_(tris), ids_(ids), bucket_(bucket) {
    ox_ = bmin[0];
    oz_ = bmin[2];
    // Rounds up so that a partly filled last bucket counts: 10.5 units with a bucket of 4 give 3.
    // The minimum of 1 keeps a grid for bounds without width.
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
    // The first pass counts entries per bucket and the second stores them, so both must visit the
    // same buckets. Counts of 2, 0 and 3 sum up to starts 0, 2, 2, 5: bucket 2 owns items 2 to 4.
    // A triangle is listed in every bucket its bounding rectangle touches within the grid.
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

int TileTriangles::FirstFacingAbove(float x, float y, float z) const {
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
        // The small tolerance lets a ray on the shared edge of two triangles hit at least one of
        // them instead of slipping between.
        if (u < -1e-5f || v < -1e-5f || w < -1e-5f) continue;
        float hy = u * a[1] + v * b[1] + w * c[1];
        if (hy <= y) continue;
        // Normal y of cross(b - a, c - a): positive faces up.
        float ny = (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
        // With a, b and c at (0,0), (0,1) and (1,0) in x and z, ny is 1 * 1 - 0 * 0 = 1, so that
        // winding faces up.
        int f = ny > 0 ? 1 : -1;
        // Hits within 0.001 of the best count as the same height, where facing up wins. Where two
        // boxes meet, the lower top and the upper bottom coincide, and the result is 1 whichever
        // comes first.
        if (hy < best - 1e-3f) {
            best = hy;
            facing = f;
        } else if (hy < best + 1e-3f && f > 0) {
            facing = 1;
        }
    }
    return facing;
}

// Spans with open sky above (no span over them) are kept without a test, so only
// covered ground pays for the ray.
void DropSpansInsideSolids(rcHeightfield& hf, const TileTriangles& tris) {
    for (int z = 0; z < hf.height; ++z)
        for (int x = 0; x < hf.width; ++x)
            for (rcSpan* s = hf.spans[x + z * hf.width]; s; s = s->next) {
                // A span without a next one is the top of its column. Only the area changes below,
                // so the links stay good for the walk.
                if (s->area == RC_NULL_AREA || !s->next) continue;
                float px = hf.bmin[0] + (x + 0.5f) * hf.cs;
                float pz = hf.bmin[2] + (z + 0.5f) * hf.cs;
                // smax counts in steps of ch: with bmin at 0, ch 0.2 and smax 5 the ray starts at
                // 1.01. The extra 0.01 lifts it off the span's own top, which would otherwise be
                // able to count as the first surface facing up.
                float py = hf.bmin[1] + s->smax * hf.ch + 0.01f;
                // A result of -1, such as the underside of a bridge, or 0 keeps the ground
                // walkable.
                if (tris.FirstFacingAbove(px, py, pz) > 0) s->area = RC_NULL_AREA;
            }
}

}  // namespace dash
