// Box geometry of city pieces: ray entry, box overlap (separating axes) and
// footprint distance. Pure math on the layout data, no engine services.
#include <algorithm>
#include <cmath>

#include "content/cities/CityLayout.h"

namespace dash {

// Looks the name up by the enum's integer value, so the table must keep the order and count of
// CityPiece::Kind; a kind added there needs its name at the same place here.
const char* CityPieceKindName(CityPiece::Kind kind) {
    static constexpr const char* kNames[] = {"Ground", "Road",  "Building", "Ramp",
                                             "Stairs", "Fence", "Bridge",   "Plaza"};
    return kNames[static_cast<int>(kind)];
}

namespace {

// A box seen from the inside: its unit x, y and z axes in world space and half its size along
// each. Projecting onto these axes turns tests on a rotated box into plain interval tests.
struct Frame {
    Vector3 axes[3];
    Vector3 half;
};

Frame FrameOf(const CityPiece& p) {
    // The matrix columns are the rotated axes. Normalising first keeps them at unit length, which
    // the projections below rely on.
    glm::mat3 m = glm::mat3_cast(glm::normalize(p.rotation));
    return {{m[0], m[1], m[2]}, 0.5f * p.size};
}

}  // namespace

// Clips the ray against the three pairs of parallel faces and keeps the span that lies between all
// of them. `distance` is written only on a hit.
bool RayHitsPiece(const CityPiece& piece, const Vector3& origin, const Vector3& direction,
                  float maxDistance, float& distance) {
    Frame f = FrameOf(piece);
    Vector3 rel = origin - piece.center;
    // Starting at 0 drops whatever lies behind the origin and gives 0 when the ray starts inside.
    // From 5 units before a box of half size 1, the span is 4..6; with maxDistance 3, enter 4
    // exceeds leave 3 and the ray misses.
    float enter = 0, leave = maxDistance;
    for (int i = 0; i < 3; ++i) {
        float o = glm::dot(rel, f.axes[i]);
        float d = glm::dot(direction, f.axes[i]);
        // A ray parallel to this pair of faces never crosses them, and dividing by d would blow
        // up, so only the origin's place between them counts.
        if (std::abs(d) < 1e-8f) {
            if (std::abs(o) > f.half[i]) return false;
            continue;
        }
        float t0 = (-f.half[i] - o) / d, t1 = (f.half[i] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    distance = enter;
    return true;
}

// Tries 15 directions: the three axes of each box and the nine cross products of their axes. One
// direction with a gap proves the boxes apart; with none, they overlap.
bool PiecesOverlap(const CityPiece& a, const CityPiece& b, float tolerance) {
    Frame fa = FrameOf(a), fb = FrameOf(b);
    Vector3 d = b.center - a.center;
    auto separated = [&](Vector3 axis) {
        float len = glm::length(axis);
        // Parallel axes have a cross product of zero, which gives no direction to test, so it must
        // not count as a gap.
        if (len < 1e-6f) return false;
        axis /= len;
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += fa.half[i] * std::abs(glm::dot(fa.axes[i], axis));
            rb += fb.half[i] * std::abs(glm::dot(fb.axes[i], axis));
        }
        // Two unit cubes with centres 1 apart only touch: 1 >= 0.5 + 0.5 - tolerance holds, so
        // they count as separated.
        return std::abs(glm::dot(d, axis)) >= ra + rb - tolerance;
    };
    for (int i = 0; i < 3; ++i) {
        if (separated(fa.axes[i]) || separated(fb.axes[i])) return false;
        for (int j = 0; j < 3; ++j)
            if (separated(glm::cross(fa.axes[i], fb.axes[j]))) return false;
    }
    return true;
}

float HorizontalDistanceToPiece(const CityPiece& piece, float x, float z) {
    Frame f = FrameOf(piece);
    Vector3 rel{x - piece.center.x, 0, z - piece.center.z};
    // Footprint axes: the box's x and z axes flattened onto the ground.
    float sum = 0;
    // The box's y axis is left out. For a tilted box the flattened axis is shorter than 1, and
    // `half` shrinks with it.
    for (int i : {0, 2}) {
        Vector3 axis{f.axes[i].x, 0, f.axes[i].z};
        float len = glm::length(axis);
        if (len < 1e-6f) continue;
        float half = f.half[i] * len;
        float along = std::abs(glm::dot(rel, axis / len));
        float out = std::max(0.0f, along - half);
        sum += out * out;
    }
    return std::sqrt(sum);
}

std::array<Vector3, 8> PieceCorners(const CityPiece& piece) {
    Frame f = FrameOf(piece);
    std::array<Vector3, 8> out;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs of x, y and z: corner 5 (binary 101) is +x, -y, +z.
        Vector3 s{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
        out[i] = piece.center + f.axes[0] * (s.x * f.half.x) + f.axes[1] * (s.y * f.half.y) +
                 f.axes[2] * (s.z * f.half.z);
    }
    return out;
}

}  // namespace dash
