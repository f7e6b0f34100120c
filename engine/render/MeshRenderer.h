// Renderers: what draws an object. This is the state the game switches
// (drawing on or off, the material); the renderer (RenderSystem.h) draws
// every enabled renderer on an active object each frame. Meshes and
// textures are core data (engine/core/Mesh.h, Texture.h), shared with mesh
// colliders and the user interface.
//
//   auto* r = box->AddComponent<MeshRenderer>();
//   r->mesh = UnitBoxMesh();
//   r->material = std::make_shared<Material>(Material{"Brick", {0.7f, 0.3f, 0.2f, 1}});
//
// Renderers that share a mesh and a material are drawn together in one call:
// share materials (one per look, not one per object) to keep the frame cheap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/core/Texture.h"

namespace dash {

struct Material {
    Material() = default;
    Material(std::string name, Color color) : name(std::move(name)), color(color) {}

    std::string name;
    Color color;                 ///< the surface colour (alpha unused: surfaces are opaque)
    TextureRef texture;          ///< multiplied into the colour; none for a plain colour
    Color emission{0, 0, 0, 1};  ///< light of its own, added after lighting (glows)
    /// World units per repeat of the texture (across, up), laid on each face
    /// from the world position: walls keep their windows the same size
    /// whatever the building's size. Zero takes the mesh's own uvs.
    Vector2 textureWorldSize{0, 0};
    /// With a world-laid texture: off leaves faces that look up or down plain
    /// (roofs without windows).
    bool textureOnTops = true;
    bool unlit = false;  ///< colour, texture and emission only: no light, shadow or fog
};
using MaterialRef = std::shared_ptr<const Material>;

/// Draws `mesh` with `material` at the object's placement while enabled.
class MeshRenderer : public Component {
public:
    MeshRef mesh;
    MaterialRef material;
    bool castShadows = true;
    /// Never moves (the city): its shadow is drawn once into the sun's
    /// cached map instead of every frame. Set it before the object is enabled.
    bool isStatic = false;

    MeshRenderer() = default;
    ~MeshRenderer() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Every renderer that is enabled on an active object, in no fixed order.
    static const std::vector<MeshRenderer*>& enabledRenderers();
    /// Raised whenever a static renderer is enabled or disabled.
    static uint64_t staticVersion();

protected:
    friend class RenderSystem;
    /// Set by SkinnedMeshRenderer: the renderer draws parts, not `mesh`.
    bool hasParts_ = false;

private:
    int slot_ = -1;  // index in enabledRenderers(), -1 when not there
};

/// An articulated figure: rigid parts that each follow a bone. The figure
/// is one renderer with one material (swapping it recolours the whole
/// figure); a part may keep a material of its own. Bones are placements
/// relative to the object, set by whatever poses the figure each frame.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    struct Part {
        MeshRef mesh;
        int bone = 0;          ///< index into bones; parts of a missing bone are not drawn
        Matrix4 offset{1.0f};  ///< the part's placement relative to its bone
        MaterialRef material;  ///< null: the renderer's material
    };
    std::vector<Part> parts;
    std::vector<Matrix4> bones;

    SkinnedMeshRenderer() { hasParts_ = true; }
};

}  // namespace dash
