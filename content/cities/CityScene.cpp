// The city scenes: each piece of a generated layout becomes an object.
#include "content/cities/CityScene.h"

#include <array>
#include <memory>

#include "content/cities/CityLooks.h"
#include "content/cities/CityStyles.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/AppChanger.h"

namespace dash {

// The layout's pieces and the boundary walls both get their collider here, so a change to it
// reaches both.
void AddCityCollider(GameObject& piece) {
    // A unit box: the object's scale makes it the piece's size. No rigidbody: static.
    piece.AddComponent<BoxCollider>();
}

namespace {

using Kind = CityPiece::Kind;

/// One material per kind of piece: the palette's colour on the city's pictures.
std::array<MaterialRef, CityPiece::kKindCount> CityMaterials(const CityLayout& layout) {
    const CityLook& look = CityLookFor(layout.name);
    const CityTextures& art = CityTexturesFor(layout.name);
    std::array<MaterialRef, CityPiece::kKindCount> materials;
    // One number k picks the palette entry, the kind and the slot in the result, so the palettes
    // in CityStyles.cpp must list their colours in the order of the enum. BuildCityScene finds a
    // piece's material by the same cast.
    for (int k = 0; k < CityPiece::kKindCount; ++k) {
        const Kind kind = static_cast<Kind>(k);
        const Vector3& c = layout.palette[k];
        auto m = std::make_shared<Material>(layout.name + CityPieceKindName(kind),
                                            Color{c.x, c.y, c.z, 1});
        m->texture = WornTexture(art, kind);
        // There is no default case: a new kind needs its own size here, or it keeps the material's
        // initial one.
        switch (kind) {
            case Kind::Building:
                m->textureWorldSize = {look.bay, look.storey};
                // The wall picture stays off the roofs, which is why CityMapColor leaves the
                // texture out for buildings too.
                m->textureOnTops = false;  // flat roofs
                break;
            case Kind::Road:
                m->textureWorldSize = {4, 4};
                break;
            case Kind::Ground:
                m->textureWorldSize = {look.paving, look.paving};
                break;
            case Kind::Plaza:
                // Larger slabs than the ground's set a plaza apart: a paving of 2 gives 3 here.
                m->textureWorldSize = {look.paving * 1.5f, look.paving * 1.5f};
                break;
            case Kind::Ramp:
            case Kind::Stairs:
                m->textureWorldSize = {2, 2};
                break;
            case Kind::Fence:
                m->textureWorldSize = {1.2f, 1.2f};
                break;
            case Kind::Bridge:
                m->textureWorldSize = {2.5f, 2.5f};
                break;
        }
        materials[k] = std::move(m);
    }
    return materials;
}

/// The city's sun and sky, beside its root.
void AddCityLight(Scene& scene, const CityLook& look) {
    GameObject* sun = scene.CreateObject("Sun");
    sun->transform().SetLocalRotation(Euler(look.sunPitch, look.sunYaw, 0));
    auto* light = sun->AddComponent<Light>();
    light->color = look.sunColor;
    light->intensity = look.sunIntensity;
    auto* sky = sun->AddComponent<Environment>();
    sky->skyTop = look.skyTop;
    sky->skyHorizon = look.skyHorizon;
    // Fog takes the horizon's colour, so that distant pieces fade into the sky instead of ending
    // at a visible edge.
    sky->fogColor = look.skyHorizon;
    sky->fogStart = look.fogStart;
    sky->fogEnd = look.fogEnd;
    sky->ambientSky = look.ambientSky;
    sky->ambientGround = look.ambientGround;
}

}  // namespace

// The root and the fence root are never moved here, so the layout's coordinates serve directly as
// local positions. Moving either one would shift its pieces away from the places that the map
// picture and the runner's start assume.
void BuildCityScene(Scene& scene, const CityLayout& layout) {
    GameObject* root = scene.CreateObject(layout.name);
    GameObject* fenceRoot = scene.CreateObject(kFenceRootName, &root->transform());
    // Pieces of one kind share one material, so changing it through one piece recolours all of
    // that kind in this scene. Another build of the scene makes its own set.
    const std::array<MaterialRef, CityPiece::kKindCount> materials = CityMaterials(layout);
    AddCityLight(scene, CityLookFor(layout.name));
    MeshRef box = UnitBoxMesh();
    for (const CityPiece& piece : layout.pieces) {
        GameObject* parent = piece.kind == CityPiece::Kind::Fence ? fenceRoot : root;
        GameObject* obj = scene.CreateObject(CityPieceKindName(piece.kind), &parent->transform());
        // An untagged piece keeps the tag a new object starts with.
        if (!piece.tag.empty()) obj->tag = piece.tag;
        Transform& t = obj->transform();
        t.SetLocalPosition(piece.center);
        t.SetLocalRotation(piece.rotation);
        // Mesh and collider are both unit boxes, so this one scale sizes what is seen and what is
        // hit alike.
        t.SetLocalScale(piece.size);
        auto* renderer = obj->AddComponent<MeshRenderer>();
        renderer->mesh = box;
        renderer->material = materials[static_cast<int>(piece.kind)];
        renderer->isStatic = true;
        AddCityCollider(*obj);
    }
    AddBoundary(*root, layout.bounds);
}

// The walls are placed in the root's local space, so the bounds hold in the world only while the
// root sits unrotated and unscaled at the origin.
void AddBoundary(GameObject& root, const CityRect& b) {
    // From below the lowest ground to far above the highest jump from the highest roof.
    constexpr float kBottom = -20, kTop = 300, kThickness = 1;
    // With these values the walls are 320 high and centred at y 140.
    const float height = kTop - kBottom, y = 0.5f * (kTop + kBottom);
    // Centres move out by half the thickness, which puts the inner faces exactly on the bounds:
    // for maxX -15 the centre is at -14.5 and the wall fills -15 to -14.
    const float h = 0.5f * kThickness;
    struct Side {
        Vector3 center, size;
    };
    // Two thicknesses of extra length carry a wall 1 unit past the bounds at both ends, so
    // neighbours overlap at the corners and leave no gap.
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
            // The layout is asked for when the builder runs, not at registration, so registering
            // generates no city. Building the same scene again reuses the cached layout.
            BuildCityScene(scene, CityLayoutFor(name));
        });
}

}  // namespace dash
