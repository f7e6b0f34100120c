// Renderers: what draws an object. This is the state the game switches
// (drawing on or off, the material); the OpenGL backend draws it. Meshes
// themselves are core data (engine/core/Mesh.h), shared with mesh colliders.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"

namespace dash {

struct Material {
    std::string name;
    Color color;
};
using MaterialRef = std::shared_ptr<const Material>;

/// Draws `mesh` with `material` at the object's placement while enabled.
class MeshRenderer : public Component {
public:
    MeshRef mesh;
    MaterialRef material;
};

}  // namespace dash
