// The procedural meshes: closed where they should be, every triangle facing
// out (a renderer culls by that), normals agreeing with the faces, and the
// sizes asked for.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "engine/core/Mesh.h"

namespace dash {
namespace {

// One mesh with what the tests expect of it. closed picks the outward direction for the facing
// test and decides whether the edge test applies; name only labels failures.
struct ShapeCase {
    const char* name;
    MeshRef mesh;
    Vector3 extents;  ///< half sizes expected
    bool closed;
};

// Extents are half the size asked for: a capsule 1.8 high gives 0.9, a 4 by 2 plane gives 2 and 1
// with no height. The fat capsule asks for 0.4, less than twice its radius of 0.5, so it comes out
// as 1 high.
std::vector<ShapeCase> Shapes() {
    return {
        {"unit box", UnitBoxMesh(), {0.5f, 0.5f, 0.5f}, true},
        {"box", BoxMesh(), {0.5f, 0.5f, 0.5f}, true},
        {"capsule", CapsuleMesh(0.3f, 1.8f, 12), {0.3f, 0.9f, 0.3f}, true},
        {"fat capsule",
         CapsuleMesh(0.5f, 0.4f, 8),
         {0.5f, 0.5f, 0.5f},
         true},  // height grows to 2r
        {"cylinder", CylinderMesh(0.25f, 2, 12), {0.25f, 1, 0.25f}, true},
        {"plane", PlaneMesh(4, 2), {2, 0, 1}, false},
    };
}

TEST(MeshTest, EveryTriangleFacesAwayFromTheShapesCentre) {
    for (const ShapeCase& c : Shapes()) {
        const Mesh& m = *c.mesh;
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            // These assert rather than expect, because the indices subscript the vertices just
            // below and a bad one would read out of range.
            for (int k = 0; k < 3; ++k) {
                ASSERT_GE(m.indices[t + k], 0) << c.name;
                ASSERT_LT(m.indices[t + k], static_cast<int>(m.vertices.size())) << c.name;
            }
            const Vector3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]],
                          d = m.vertices[m.indices[t + 2]];
            // The order of the corners decides which way this points. Its length is twice the
            // area, so a triangle with no area gives 0 and fails the strict comparison.
            const Vector3 face = glm::cross(b - a, d - a);
            const Vector3 centroid = (a + b + d) / 3.0f;
            // Convex shapes centred on the origin; the plane faces +y.
            const Vector3 out = c.closed ? centroid : Vector3(0, 1, 0);
            EXPECT_GT(glm::dot(face, out), 0) << c.name << " triangle " << t / 3;
            if (!m.normals.empty()) {
                for (int k = 0; k < 3; ++k)
                    EXPECT_GT(glm::dot(face, m.normals[m.indices[t + k]]), 0)
                        << c.name << " normal of triangle " << t / 3;
            }
        }
    }
}

TEST(MeshTest, ClosedShapesShareEveryEdgeWithExactlyOneOtherTriangle) {
    for (const ShapeCase& c : Shapes()) {
        if (!c.closed) continue;
        const Mesh& m = *c.mesh;
        // Edges by position (seams double vertices), each direction counted.
        auto key = [&](int i) {
            // Rounding to 1/10000 of a unit makes doubled vertices compare equal despite float
            // noise: x = 0.3 becomes 3000.
            Vector3 v = m.vertices[i];
            return std::make_tuple(std::lround(v.x * 1e4), std::lround(v.y * 1e4),
                                   std::lround(v.z * 1e4));
        };
        std::map<std::pair<decltype(key(0)), decltype(key(0))>, int> edges;
        for (size_t t = 0; t < m.indices.size(); t += 3)
            for (int k = 0; k < 3; ++k) {
                auto a = key(m.indices[t + k]), b = key(m.indices[t + (k + 1) % 3]);
                // An edge whose two ends round to the same point has no length and no neighbour to
                // match, so it is left out.
                if (a != b) ++edges[{a, b}];
            }
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(count, 1) << c.name << ": an edge used twice the same way";
            // Two neighbours wound the same way run their shared edge in opposite directions. Each
            // direction must therefore occur once, and a missing reverse means a hole or a flipped
            // triangle.
            auto back = edges.find({edge.second, edge.first});
            EXPECT_TRUE(back != edges.end() && back->second == 1) << c.name << ": an open edge";
        }
    }
}

TEST(MeshTest, ShapesHaveTheSizeAskedFor) {
    for (const ShapeCase& c : Shapes()) {
        Bounds b = MeshBounds(*c.mesh);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.center[axis], 0, 1e-4f) << c.name;
            EXPECT_NEAR(b.extents[axis], c.extents[axis], 1e-4f) << c.name << " axis " << axis;
        }
        // A mesh may come without normals; one that has them must have a normal and a uv for each
        // vertex.
        if (!c.mesh->normals.empty()) {
            EXPECT_EQ(c.mesh->normals.size(), c.mesh->vertices.size()) << c.name;
            EXPECT_EQ(c.mesh->uvs.size(), c.mesh->vertices.size()) << c.name;
            for (const Vector3& n : c.mesh->normals) EXPECT_NEAR(glm::length(n), 1, 1e-4f);
        }
    }
}

TEST(MeshTest, ShapesOfOneSizeAreBuiltOnce) {
    EXPECT_EQ(CapsuleMesh(0.3f, 1.8f, 10), CapsuleMesh(0.3f, 1.8f, 10));
    // Only the height differs here, 1.8 against 1.6, and that must be enough to get another mesh.
    EXPECT_NE(CapsuleMesh(0.3f, 1.8f, 10), CapsuleMesh(0.3f, 1.6f, 10));
    EXPECT_EQ(BoxMesh(), BoxMesh());
}

}  // namespace
}  // namespace dash
