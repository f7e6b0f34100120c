// Triangle meshes: the shape data that renderers draw and mesh colliders collide
// with. A mesh is shared and never changed once built (hold it by MeshRef).
//
// The procedural shapes below are built once per size and shared. Those with
// normals are smooth where the surface is curved; a mesh without normals is
// drawn flat, each triangle facing its own way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace dash {

/// Triangles in the object's own space, counter-clockwise seen from outside
/// (the right-hand normal of a, b, c points out).
struct Mesh {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<int> indices;      ///< three per triangle
    std::vector<Vector3> normals;  ///< one per vertex, or empty: drawn flat
    std::vector<Vector2> uvs;      ///< one per vertex, or empty
};
using MeshRef = std::shared_ptr<const Mesh>;

/// A unit box mesh (-0.5..0.5 on each axis), 8 corners and no normals: the
/// shape box colliders and flat-drawn blocks share.
MeshRef UnitBoxMesh();
/// The unit box with its own four corners, normal and 0..1 uvs on each face.
MeshRef BoxMesh();
/// A capsule along y centred on the origin: `height` from end to end (at
/// least 2 x radius), `segments` around (3..64).
MeshRef CapsuleMesh(float radius, float height, int segments = 12);
/// A closed cylinder along y centred on the origin, `segments` around (3..64).
MeshRef CylinderMesh(float radius, float height, int segments = 12);
/// A flat rectangle on the x-z plane facing +y, centred on the origin.
MeshRef PlaneMesh(float width, float depth);

/// The smallest box holding every vertex (zero size for an empty mesh).
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  ///< half the size on each axis
};
Bounds MeshBounds(const Mesh& mesh);

}  // namespace dash
