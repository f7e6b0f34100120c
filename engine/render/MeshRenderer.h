// Renderers: what draws an object. This is the state the game switches
// (drawing on or off, the material); the OpenGL backend draws it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace dash {

struct Material {
    std::string name;
    Color color;
};
using MaterialRef = std::shared_ptr<const Material>;

/// Triangles in the object's own space, counter-clockwise seen from outside.
struct Mesh {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<int> indices;  ///< three per triangle
};
using MeshRef = std::shared_ptr<const Mesh>;

/// Draws `mesh` with `material` at the object's placement while enabled.
class MeshRenderer : public Component {
public:
    MeshRef mesh;
    MaterialRef material;
};

/// A unit box mesh (-0.5..0.5 on each axis), shared.
MeshRef UnitBoxMesh();

}  // namespace dash
