// Triangle meshes: the shape data that renderers draw and mesh colliders collide
// with. A mesh is shared and never changed once built (hold it by MeshRef).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace dash {

/// Triangles in the object's own space, counter-clockwise seen from outside.
struct Mesh {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<int> indices;  ///< three per triangle
};
using MeshRef = std::shared_ptr<const Mesh>;

/// A unit box mesh (-0.5..0.5 on each axis), shared.
MeshRef UnitBoxMesh();

}  // namespace dash
