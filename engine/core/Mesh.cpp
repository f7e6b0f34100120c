/*
 * Builds boxes, capsules, cylinders and planes centred on the origin as indexed triangle lists,
 * and measures the bounds of a mesh. Apart from the unit box, shapes append vertices with their
 * normals first and then triangles, since the normals decide each triangle's winding. The two
 * boxes are built once as local statics; the sized shapes go through Cached(), so equal requests
 * share one mesh.
 */
#include "engine/core/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace dash {

namespace {

/// Adds the triangle a, b, c, turned so that its right-hand normal agrees with
/// the mean of its vertex normals: the shapes below need not track winding.
void AddOrientedTriangle(Mesh& m, int a, int b, int c) {
    // Only the sign of the dot product matters, so neither the face normal nor the sum of vertex
    // normals is normalised.
    Vector3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    Vector3 wanted = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(face, wanted) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Grows the three arrays together so that one index fits them all, and returns that index for use
// in triangles.
int AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<int>(m.vertices.size()) - 1;
}

/// A ring of `segments` + 1 vertices (the seam doubled for the uvs) at height y.
int AddRing(Mesh& m, float y, float radius, float normalY, float v, int segments) {
    int first = static_cast<int>(m.vertices.size());
    // The horizontal share of a unit normal whose vertical part is normalY: 0.6 gives 0.8. The max
    // keeps rounding from putting a negative number under the root.
    float flat = std::sqrt(std::max(0.0f, 1 - normalY * normalY));
    // The extra vertex lies where the first one does but has u = 1. Without it the last strip
    // would run its texture back from nearly 1 to 0.
    for (int j = 0; j <= segments; ++j) {
        float a = 2 * 3.14159265f * j / segments;
        Vector3 dir{std::sin(a), 0, std::cos(a)};
        AddVertex(m, {dir.x * radius, y, dir.z * radius}, {dir.x * flat, normalY, dir.z * flat},
                  {static_cast<float>(j) / segments, v});
    }
    return first;
}

// Both rings must come from AddRing() with the same segment count. The doubled seam vertex makes j
// + 1 valid for the last strip without wrapping.
void JoinRings(Mesh& m, int lower, int upper, int segments) {
    for (int j = 0; j < segments; ++j) {
        AddOrientedTriangle(m, lower + j, lower + j + 1, upper + j);
        AddOrientedTriangle(m, upper + j, lower + j + 1, upper + j + 1);
    }
}

/// A flat disc facing `normalY` (+1 up, -1 down) at height y.
void AddCap(Mesh& m, float y, float radius, float normalY, int segments) {
    int centre = AddVertex(m, {0, y, 0}, {0, normalY, 0}, {0.5f, 0.5f});
    // The rim gets its own vertices because its normals are vertical; reusing the wall's would
    // shade the edge as if it were round.
    int ring = static_cast<int>(m.vertices.size());
    for (int j = 0; j < segments; ++j) {
        float a = 2 * 3.14159265f * j / segments;
        AddVertex(m, {std::sin(a) * radius, y, std::cos(a) * radius}, {0, normalY, 0},
                  {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    // This rim has no doubled vertex, so the modulo closes it: with 8 segments the last triangle
    // joins rim vertices 7 and 0.
    for (int j = 0; j < segments; ++j)
        AddOrientedTriangle(m, centre, ring + j, ring + (j + 1) % segments);
}

/// Shapes of one kind and size are built once.
template <class Build>
MeshRef Cached(const std::tuple<int, float, float, int>& key, Build build) {
    // Each calling function passes its own lambda type and so gets its own mutex and map. The lock
    // is held while building, so two threads can't build the same key twice, and `build` must not
    // request the same kind of shape. Sizes are compared exactly, and entries stay until the
    // program ends.
    static std::mutex mutex;
    static std::map<std::tuple<int, float, float, int>, MeshRef> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    MeshRef made = build();
    cache.emplace(key, made);
    return made;
}

}  // namespace

MeshRef UnitBoxMesh() {
    static const MeshRef box = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "UnitBox";
        // The bits of i choose the signs of x, y and z: corner 5 is (0.5, -0.5, 0.5). Faces share
        // these eight corners, so this mesh has no normals or uvs.
        for (int i = 0; i < 8; ++i)
            m->vertices.push_back(
                {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
        // Two triangles per face, counter-clockwise seen from outside.
        m->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                      2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        return m;
    }();
    return box;
}

MeshRef BoxMesh() {
    static const MeshRef box = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "Box";
        // Each face has four vertices of its own, 24 in all, since a corner needs a different
        // normal on each of its three faces.
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {-1.0f, 1.0f}) {
                Vector3 n{0, 0, 0};
                n[axis] = side;
                // Two directions across the face.
                Vector3 u{0, 0, 0}, v{0, 0, 0};
                u[(axis + 1) % 3] = 1;
                v[(axis + 2) % 3] = 1;
                int first = static_cast<int>(m->vertices.size());
                for (int corner = 0; corner < 4; ++corner) {
                    float a = (corner & 1) ? 0.5f : -0.5f, b = (corner & 2) ? 0.5f : -0.5f;
                    AddVertex(*m, n * 0.5f + u * a + v * b, n, {a + 0.5f, b + 0.5f});
                }
                AddOrientedTriangle(*m, first, first + 1, first + 2);
                AddOrientedTriangle(*m, first + 2, first + 1, first + 3);
            }
        return m;
    }();
    return box;
}

MeshRef CapsuleMesh(float radius, float height, int segments) {
    radius = std::max(radius, 1e-3f);
    // Limits are applied before the key is made, so requests that end up equal share a mesh:
    // radius 1 with height 1 becomes height 2, a sphere.
    height = std::max(height, 2 * radius);
    segments = std::clamp(segments, 3, 64);
    return Cached({0, radius, height, segments}, [&] {
        auto m = std::make_shared<Mesh>();
        m->name = "Capsule";
        // With 16 segments there are 4 rings per half: 67.5, 45, 22.5 and 0 degrees above, then 0,
        // -22.5, -45 and -67.5 below. The poles are single vertices added separately. Joining the
        // two equators forms the straight wall; in a sphere they would coincide and leave a band
        // of zero area.
        const int rings = std::max(2, segments / 4);  // per half sphere
        const float half = height / 2 - radius;
        // Latitudes from the top pole down: the upper half sphere ends at its
        // equator, the lower one starts at its own (the straight part between).
        std::vector<std::pair<float, float>> latitudes;  // (centre height, angle)
        for (int i = 1; i <= rings; ++i)
            latitudes.push_back({half, 3.14159265f / 2 * (1 - float(i) / rings)});
        // A capsule no taller than its width is a sphere: one equator.
        for (int i = half > 1e-5f ? 0 : 1; i < rings; ++i)
            latitudes.push_back({-half, -3.14159265f / 2 * float(i) / rings});
        int top = AddVertex(*m, {0, height / 2, 0}, {0, 1, 0}, {0.5f, 1});
        int previous = -1;
        for (auto [centre, lat] : latitudes) {
            float ny = std::sin(lat);
            float y = centre + radius * ny;
            // y runs from -height / 2 to height / 2, so v goes from 0 at the bottom pole to 1 at
            // the top.
            int ring = AddRing(*m, y, radius * std::cos(lat), ny, 0.5f + y / height, segments);
            // The first ring has none above it and fans out from the top pole; each later one
            // joins the ring before it.
            if (previous < 0)
                for (int j = 0; j < segments; ++j)
                    AddOrientedTriangle(*m, top, ring + j, ring + j + 1);
            else
                JoinRings(*m, ring, previous, segments);
            previous = ring;
        }
        int bottom = AddVertex(*m, {0, -height / 2, 0}, {0, -1, 0}, {0.5f, 0});
        // `previous` now holds the lowest ring, which closes onto the bottom pole.
        for (int j = 0; j < segments; ++j)
            AddOrientedTriangle(*m, bottom, previous + j, previous + j + 1);
        return m;
    });
}

MeshRef CylinderMesh(float radius, float height, int segments) {
    radius = std::max(radius, 1e-3f);
    height = std::max(height, 1e-3f);
    segments = std::clamp(segments, 3, 64);
    return Cached({1, radius, height, segments}, [&] {
        auto m = std::make_shared<Mesh>();
        m->name = "Cylinder";
        // A normalY of 0 gives the wall purely horizontal normals; the caps add their own rims at
        // the same heights.
        int lower = AddRing(*m, -height / 2, radius, 0, 0, segments);
        int upper = AddRing(*m, height / 2, radius, 0, 1, segments);
        JoinRings(*m, lower, upper, segments);
        AddCap(*m, height / 2, radius, 1, segments);
        AddCap(*m, -height / 2, radius, -1, segments);
        return m;
    });
}

MeshRef PlaneMesh(float width, float depth) {
    return Cached({2, width, depth, 0}, [&] {
        auto m = std::make_shared<Mesh>();
        m->name = "Plane";
        for (int corner = 0; corner < 4; ++corner) {
            float a = (corner & 1) ? 0.5f : -0.5f, b = (corner & 2) ? 0.5f : -0.5f;
            AddVertex(*m, {a * width, 0, b * depth}, {0, 1, 0}, {a + 0.5f, b + 0.5f});
        }
        // As listed, both triangles face down, so each gets its last two corners swapped to match
        // the upward normals: 0, 1, 2 is stored as 0, 2, 1.
        AddOrientedTriangle(*m, 0, 1, 2);
        AddOrientedTriangle(*m, 2, 1, 3);
        return m;
    });
}

Bounds MeshBounds(const Mesh& mesh) {
    // Without this, an empty mesh would have no first vertex to start from.
    if (mesh.vertices.empty()) return {};
    Vector3 lo = mesh.vertices[0], hi = mesh.vertices[0];
    for (const Vector3& v : mesh.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Centre, then half size: a span from -1 to 3 gives 1 and 2.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace dash
