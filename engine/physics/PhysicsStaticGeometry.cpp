// The static geometry export: the world's static, non-trigger colliders as
// world-space triangles, which is what the navmesh builder walks on.
#include <algorithm>

#include "engine/physics/PhysicsWorld.h"

namespace dash {

namespace {

// The 12 triangles of a box of `size` around `center`, placed by `m`.
void EmitBox(const Matrix4& m, const Vector3& center, const Vector3& size,
             std::vector<Vector3>& vertices, std::vector<int>& indices) {
    // The indices added below start from this box's first corner, so boxes and meshes can share
    // one vertex list.
    int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of `i` choose the +x, +y and +z side: corner 5 (binary 101) sits at +x,
        // -y, +z.
        Vector3 corner = center + size * Vector3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                                 (i & 4) ? 0.5f : -0.5f);
        vertices.push_back(Vector3(m * Vector4(corner, 1)));
    }
    // Each row goes round one face, so that a fan from its first corner gives two proper
    // triangles. The direction of the round does not matter, as the test below settles it.
    static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                     {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    Vector3 boxCenter(m * Vector4(center, 1));
    for (const auto& face : kFaces) {
        Vector3 faceCenter(0);
        for (int k : face) faceCenter += vertices[base + k] * 0.25f;
        for (int tri = 0; tri < 2; ++tri) {
            // The face {0, 2, 6, 4} gives the triangles 0, 2, 6 and 0, 6, 4.
            int a = face[0], b = face[1 + tri], c = face[2 + tri];
            Vector3 pa = vertices[base + a], pb = vertices[base + b], pc = vertices[base + c];
            // Counter-clockwise seen from outside: the normal points away from the centre.
            if (glm::dot(glm::cross(pb - pa, pc - pa), faceCenter - boxCenter) < 0) std::swap(b, c);
            indices.insert(indices.end(), {base + a, base + b, base + c});
        }
    }
}

}  // namespace

// Appends to both lists without clearing them, so new indices are offset by the vertices already
// there. An empty filter accepts every static collider.
void PhysicsWorld::CollectStaticGeometry(std::vector<Vector3>& vertices, std::vector<int>& indices,
                                         const std::function<bool(const Collider&)>& filter) {
    for (auto& proxy : colliders) {
        const ColliderProxy& p = *proxy;
        const Collider& c = *p.collider;
        // The Object role covers triggers riding a body as well as static colliders, hence the two
        // further tests. Detached colliders, such as disabled ones, drop out by their role.
        if (p.role != ColliderRole::Object || c.isTrigger() || p.rigidbody) continue;
        if (filter && !filter(c)) continue;
        Matrix4 m = c.transform().localToWorldMatrix();
        switch (c.kind()) {
            case Collider::Kind::Box: {
                const auto& box = static_cast<const BoxCollider&>(c);
                EmitBox(m, box.center, box.size, vertices, indices);
                break;
            }
            case Collider::Kind::Sphere: {
                // A sphere is exported as the cube around it: radius 0.5 gives a 1 x 1 x 1 cube,
                // which the matrix then scales.
                const auto& s = static_cast<const SphereCollider&>(c);
                EmitBox(m, s.center, Vector3(2 * s.radius), vertices, indices);
                break;
            }
            case Collider::Kind::Capsule: {
                const auto& cap = static_cast<const CapsuleCollider&>(c);
                // Also the enclosing box: radius 0.5, height 2 and direction 1 give (1, 2, 1). A
                // height below the diameter counts as the diameter.
                Vector3 size(2 * cap.radius);
                size[std::clamp(cap.direction, 0, 2)] = std::max(cap.height, 2 * cap.radius);
                EmitBox(m, cap.center, size, vertices, indices);
                break;
            }
            case Collider::Kind::Mesh: {
                const Mesh* mesh = static_cast<const MeshCollider&>(c).mesh.get();
                if (!mesh) break;
                int base = static_cast<int>(vertices.size());
                for (const Vector3& v : mesh->vertices)
                    vertices.push_back(Vector3(m * Vector4(v, 1)));
                // A mirroring scale turns triangles inside out; swapping two corners restores the
                // mesh's own facing. Boxes need no such step, as they test each triangle in world
                // space.
                bool mirrored = glm::determinant(Matrix4(m)) < 0;
                // Drops an incomplete last triangle: 8 indices are read as 6.
                size_t count = mesh->indices.size() / 3 * 3;
                for (size_t i = 0; i < count; i += 3) {
                    int a = mesh->indices[i], b = mesh->indices[i + 1], cc = mesh->indices[i + 2];
                    if (mirrored) std::swap(b, cc);
                    indices.insert(indices.end(), {base + a, base + b, base + cc});
                }
                break;
            }
        }
    }
}

}  // namespace dash
