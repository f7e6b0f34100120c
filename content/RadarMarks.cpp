#include "content/RadarMarks.h"

#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "game/minimap/MiniMapArrow.h"

namespace dash {

namespace {

constexpr float kMarkThickness = 0.3f;

/// A flat unlit mark of `across` world units on the radar's layer, `height` over `owner`.
GameObject* AddMark(GameObject& owner, const char* name, const MeshRef& mesh,
                    const MaterialRef& material, float across, float height) {
    GameObject* mark = CreateGameObject(name, &owner.transform());
    mark->layer = kRadarLayer;
    // Sized in world units whatever the owner's own scale.
    const Vector3 ownerScale = owner.transform().lossyScale();
    mark->transform().SetLocalPosition({0, height / ownerScale.y, 0});
    mark->transform().SetLocalScale(Vector3(across, kMarkThickness, across) / ownerScale);
    auto* renderer = mark->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->material = material;
    renderer->castShadows = false;
    return mark;
}

MaterialRef UnlitMaterial(const char* name, Color color) {
    auto m = std::make_shared<Material>(name, color);
    m->unlit = true;
    return m;
}

}  // namespace

GameObject* AddChaserRadarMark(GameObject& chaser) {
    static const MeshRef disc = CylinderMesh(0.5f, 1, 16);
    static const MaterialRef red = UnlitMaterial("RadarChaser", {0.95f, 0.12f, 0.1f, 1});
    static const MaterialRef white = UnlitMaterial("RadarChaserRim", {1, 1, 1, 1});
    // A white rim under the red: red roofs (Torsk's brick) would swallow a bare red disc.
    AddMark(chaser, "RadarMarkRim", disc, white, 6.6f, kChaserMarkHeight - 2 * kMarkThickness);
    return AddMark(chaser, "RadarMark", disc, red, 5, kChaserMarkHeight);
}

GameObject* AddCrystalRadarArrow(GameObject& crystal) {
    static const MeshRef hexagon = CylinderMesh(0.5f, 1, 6);
    static const MaterialRef cyan = UnlitMaterial("RadarCrystal", {0.35f, 0.95f, 1, 1});
    GameObject* arrow = AddMark(crystal, "RadarArrow", hexagon, cyan, 4, kCrystalArrowHeight);
    arrow->AddComponent<MiniMapArrow>();
    return arrow;
}

}  // namespace dash
