// The city scenes: each piece of a generated layout becomes an object.
#include "content/cities/CityScene.h"

#include <array>
#include <memory>

#include "content/cities/CityStyles.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/AppChanger.h"

namespace dash {

void AddCityCollider(GameObject& piece) {
    // A unit box: the object's scale makes it the piece's size. No rigidbody: static.
    piece.AddComponent<BoxCollider>();
}

void BuildCityScene(Scene& scene, const CityLayout& layout) {
    GameObject* root = scene.CreateObject(layout.name);
    GameObject* fenceRoot = scene.CreateObject(kFenceRootName, &root->transform());
    std::array<MaterialRef, CityPiece::kKindCount> materials;
    for (int k = 0; k < CityPiece::kKindCount; ++k) {
        const Vector3& c = layout.palette[k];
        materials[k] = std::make_shared<Material>(Material{
            layout.name + CityPieceKindName(static_cast<CityPiece::Kind>(k)), {c.x, c.y, c.z, 1}});
    }
    // The city's light and sky, beside its root.
    GameObject* sun = scene.CreateObject("Sun");
    sun->transform().SetLocalRotation(Euler(50, -35, 0));
    sun->AddComponent<Light>();
    sun->AddComponent<Environment>();
    MeshRef box = UnitBoxMesh();
    for (const CityPiece& piece : layout.pieces) {
        GameObject* parent = piece.kind == CityPiece::Kind::Fence ? fenceRoot : root;
        GameObject* obj = scene.CreateObject(CityPieceKindName(piece.kind), &parent->transform());
        if (!piece.tag.empty()) obj->tag = piece.tag;
        Transform& t = obj->transform();
        t.SetLocalPosition(piece.center);
        t.SetLocalRotation(piece.rotation);
        t.SetLocalScale(piece.size);
        auto* renderer = obj->AddComponent<MeshRenderer>();
        renderer->mesh = box;
        renderer->material = materials[static_cast<int>(piece.kind)];
        AddCityCollider(*obj);
    }
    AddBoundary(*root, layout.bounds);
}

void AddBoundary(GameObject& root, const CityRect& b) {
    // From below the lowest ground to far above the highest jump from the highest roof.
    constexpr float kBottom = -20, kTop = 300, kThickness = 1;
    const float height = kTop - kBottom, y = 0.5f * (kTop + kBottom);
    const float h = 0.5f * kThickness;
    struct Side {
        Vector3 center, size;
    };
    const Side sides[4] = {
        {{b.minX - h, y, b.CenterZ()}, {kThickness, height, b.Depth() + 2 * kThickness}},
        {{b.maxX + h, y, b.CenterZ()}, {kThickness, height, b.Depth() + 2 * kThickness}},
        {{b.CenterX(), y, b.minZ - h}, {b.Width() + 2 * kThickness, height, kThickness}},
        {{b.CenterX(), y, b.maxZ + h}, {b.Width() + 2 * kThickness, height, kThickness}},
    };
    for (const Side& side : sides) {
        GameObject* wall = CreateGameObject(kBoundaryName, &root.transform());
        wall->transform().SetLocalPosition(side.center);
        wall->transform().SetLocalScale(side.size);
        AddCityCollider(*wall);
    }
}

void RegisterCityScenes() {
    for (const Edition& edition : Editions())
        SceneManager::RegisterBuilder(edition.key, [name = edition.key](Scene& scene) {
            BuildCityScene(scene, CityLayoutFor(name));
        });
}

}  // namespace dash
