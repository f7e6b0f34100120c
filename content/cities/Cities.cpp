// The four edition cities: their styles, cached layouts and scene building.
//
// Velda: a dense old town on a tight grid with a central square.
// Torsk: a harbour town split by a canal with quays, bridges and warehouses.
// Mirelo: a garden city with parks, towers and a diagonal avenue.
// Quenbry: a hill town of terraces joined by street ramps and stairs, its
// start on a raised plaza.
#include "content/cities/Cities.h"

#include <memory>
#include <optional>

#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

namespace dash {

namespace {

using Palette = std::array<Vector3, CityPiece::kKindCount>;
// Order: Ground, Road, Building, Ramp, Stairs, Fence, Bridge, Plaza.

CityStyle VeldaStyle() {
    CityStyle s;
    s.name = "Velda";
    s.seed = 1201;
    s.bounds = {-290, -15, -262, -40};
    s.start = {-112.2f, 1.5f, -198};
    s.startHeadingDegrees = 0;
    // The forced line has the same x as the start, so the runner begins on the centre line of a
    // street 10 wide. MakeLines lays the other lines outward from it, so the two values have to
    // change together.
    s.forcedLinesX = {{-112.2f, 10}};
    s.blockMin = 16, s.blockMax = 24;
    s.streetWidthMin = 8, s.streetWidthMax = 9;
    s.setback = 1.5f;
    s.lotRowsMax = 2;
    s.lotLengthMin = 5, s.lotLengthMax = 9;
    // With no gap, neighbouring lots in a row touch, and so do the two rows back to back.
    s.lotGap = 0;
    s.heightMin = 9.6f, s.heightMax = 25.6f;  // three to eight storeys
    s.tallChance = 0.04f, s.tallMin = 28, s.tallMax = 38;
    s.landmarks = 2, s.landmarkMin = 62, s.landmarkMax = 80;
    s.steppedChance = 0.4f;
    s.rampLotChance = 0.5f, s.stairsChance = 0.5f;
    s.blockFenceChance = 0.12f;
    s.squareAtCenter = true;
    s.palette = Palette{{{0.62f, 0.58f, 0.50f},
                         {0.42f, 0.40f, 0.38f},
                         {0.80f, 0.62f, 0.42f},
                         {0.55f, 0.45f, 0.35f},
                         {0.62f, 0.52f, 0.42f},
                         {0.15f, 0.15f, 0.17f},
                         {0.58f, 0.55f, 0.50f},
                         {0.76f, 0.70f, 0.60f}}};
    return s;
}

CityStyle TorskStyle() {
    CityStyle s;
    s.name = "Torsk";
    s.seed = 2417;
    s.bounds = {-300, -15, -238, -12};
    s.start = {-139, 1.474f, -183};
    s.startHeadingDegrees = 0;
    s.forcedLinesX = {{-139, 10}};
    // MakeLines must find no room for another street between these two lines: their gap of 44 over
    // a spacing of 32 rounds to 1, so the row stays whole. It spans z -117 to -83, and the quays
    // of 3 leave the canal -114 to -86.
    s.forcedLinesZ = {{-122, 10}, {-78, 10}};  // the canal's row lies between them
    s.blockMin = 18, s.blockMax = 26;
    s.streetWidthMin = 9, s.streetWidthMax = 11;
    s.setback = 2;
    s.lotRowsMax = 2;
    s.lotLengthMin = 9, s.lotLengthMax = 16;  // long warehouses
    s.lotDepthMin = 7;
    s.lotGap = 2.5f;
    s.heightMin = 7, s.heightMax = 16;
    s.tallChance = 0.12f, s.tallMin = 16, s.tallMax = 26;
    s.landmarks = 1, s.landmarkMin = 64, s.landmarkMax = 72;
    s.steppedChance = 0.6f;
    s.rampLotChance = 0.6f, s.stairsChance = 0.3f;
    s.blockFenceChance = 0.2f;
    s.fencePanelLength = 5, s.fenceHeight = 2.2f;
    s.canal = true, s.canalDepth = 6, s.quayWidth = 3, s.bridgeEvery = 2;
    s.palette = Palette{{{0.45f, 0.48f, 0.50f},
                         {0.25f, 0.27f, 0.30f},
                         {0.62f, 0.27f, 0.20f},
                         {0.50f, 0.50f, 0.45f},
                         {0.55f, 0.50f, 0.45f},
                         {0.80f, 0.75f, 0.20f},
                         {0.30f, 0.40f, 0.50f},
                         {0.50f, 0.50f, 0.50f}}};
    return s;
}

CityStyle MireloStyle() {
    CityStyle s;
    s.name = "Mirelo";
    s.seed = 3391;
    s.bounds = {-330, -10, -272, -12};
    // No lines are forced here, so MakeLines begins each axis with one line in the middle of the
    // bounds, x -170 and z -142. The start is not tied to that grid; the diagonal avenue is laid
    // through it along the start heading.
    s.start = {-176.83f, 1, -40.54f};
    s.startHeadingDegrees = 241;
    s.blockMin = 22, s.blockMax = 30;
    s.streetWidthMin = 10, s.streetWidthMax = 12;
    // The count follows the order in which MakeLines asks for widths, not the position of the
    // streets, so the wide ones are not simply every third from one side.
    s.avenueEvery = 3, s.avenueWidth = 14;
    s.setback = 3;
    s.lotRowsMax = 2;
    s.lotLengthMin = 6, s.lotLengthMax = 10;
    s.lotGap = 2.5f;
    s.heightMin = 8, s.heightMax = 24;
    s.tallChance = 0.15f, s.tallMin = 28, s.tallMax = 40;
    s.landmarks = 4, s.landmarkMin = 60, s.landmarkMax = 95;
    s.steppedChance = 0.7f;
    s.rampLotChance = 0.6f, s.stairsChance = 0.5f;
    s.parkChance = 0.22f;
    s.blockFenceChance = 0.15f;
    s.diagonalAvenue = true, s.diagonalWidth = 12;
    s.palette = Palette{{{0.38f, 0.60f, 0.30f},
                         {0.55f, 0.55f, 0.55f},
                         {0.90f, 0.90f, 0.86f},
                         {0.70f, 0.70f, 0.70f},
                         {0.76f, 0.74f, 0.70f},
                         {0.20f, 0.40f, 0.18f},
                         {0.75f, 0.75f, 0.78f},
                         {0.30f, 0.66f, 0.30f}}};
    return s;
}

CityStyle QuenbryStyle() {
    CityStyle s;
    s.name = "Quenbry";
    s.seed = 4603;
    s.bounds = {-330, -60, -272, -40};
    // The height sits just above level 10, which the start block gets from the second terrace; the
    // third one ends two columns short of it.
    s.start = {-137, 10.26f, -121};
    s.startHeadingDegrees = 264;
    // Four lines frame the plaza block around the start.
    s.forcedLinesX = {{-152, 10}, {-122, 10}};
    // With the x lines this leaves a block of 20 by 20, x -147 to -127 and z -131 to -111, with
    // the start at its centre. Both gaps of 30 are below the spacing of 34.5, so no street is
    // inserted through the plaza.
    s.forcedLinesZ = {{-136, 10}, {-106, 10}};
    s.blockMin = 21, s.blockMax = 26;
    s.streetWidthMin = 10, s.streetWidthMax = 12;
    s.setback = 2;
    s.lotRowsMax = 2;
    s.lotLengthMin = 5, s.lotLengthMax = 9;
    s.lotGap = 0;
    s.heightMin = 6, s.heightMax = 20;
    s.tallChance = 0.08f, s.tallMin = 24, s.tallMax = 34;
    s.landmarks = 2, s.landmarkMin = 60, s.landmarkMax = 75;
    s.steppedChance = 0.6f;
    s.rampLotChance = 0.45f, s.stairsChance = 0.6f;
    s.blockFenceChance = 0.1f;
    // Nested terraces, each at least one block inside the one below.
    s.terraces = {{-6, 3, -3, 4, 5}, {-5, 0, -2, 2, 10}, {-4, -2, -1, 1, 15}};
    // PlanBlocks then keeps lots and parks off the start block, and ClearStartAndAvenue skips its
    // corridor ahead of the runner.
    s.startOnPlaza = true;
    s.palette = Palette{{{0.66f, 0.60f, 0.52f},
                         {0.50f, 0.44f, 0.38f},
                         {0.86f, 0.56f, 0.40f},
                         {0.60f, 0.55f, 0.45f},
                         {0.72f, 0.65f, 0.55f},
                         {0.35f, 0.30f, 0.25f},
                         {0.60f, 0.60f, 0.60f},
                         {0.86f, 0.82f, 0.70f}}};
    return s;
}

int CityIndex(std::string_view edition) {
    // A prefix match, so a longer edition name still finds its city. A name shorter than the
    // city's, or an empty one, matches nothing and falls through to index 0.
    for (size_t k = 0; k < kCityNames.size(); ++k)
        if (edition.substr(0, std::string_view(kCityNames[k]).size()) == kCityNames[k])
            return static_cast<int>(k);
    return 0;
}

}  // namespace

const CityStyle& CityStyleFor(std::string_view edition) {
    // The order must match kCityNames, because CityIndex returns a position in that array. The
    // styles are built on the first call and live until the program ends, so the returned
    // reference stays valid.
    static const std::array<CityStyle, 4> styles = {VeldaStyle(), TorskStyle(), MireloStyle(),
                                                    QuenbryStyle()};
    return styles[CityIndex(edition)];
}

const CityLayout& CityLayoutFor(std::string_view edition) {
    static std::array<std::optional<CityLayout>, 4> layouts;
    int k = CityIndex(edition);
    // The slot is keyed by the city and not by the full edition string, so all editions of a city
    // share one layout. A filled slot is not assigned again, which keeps earlier references valid.
    if (!layouts[k]) layouts[k] = GenerateCity(CityStyleFor(kCityNames[k]));
    return *layouts[k];
}

void AddCityCollider(GameObject& piece) {
    // A unit box: the object's scale makes it the piece's size. No rigidbody: static.
    piece.AddComponent<BoxCollider>();
}

void BuildCityScene(Scene& scene, const CityLayout& layout) {
    GameObject* root = scene.CreateObject(layout.name);
    GameObject* fenceRoot = scene.CreateObject(kFenceRootName, &root->transform());
    // One material per kind, shared by every piece of that kind: changing it on one object
    // recolours all of them. The palette is read by the kind's number, so its entries must stay in
    // enum order.
    std::array<MaterialRef, CityPiece::kKindCount> materials;
    for (int k = 0; k < CityPiece::kKindCount; ++k) {
        const Vector3& c = layout.palette[k];
        materials[k] = std::make_shared<Material>(Material{
            layout.name + CityPieceKindName(static_cast<CityPiece::Kind>(k)), {c.x, c.y, c.z, 1}});
    }
    MeshRef box = UnitBoxMesh();
    for (const CityPiece& piece : layout.pieces) {
        // fenceRoot is itself a child of root, so fences still belong to the city's hierarchy.
        GameObject* parent = piece.kind == CityPiece::Kind::Fence ? fenceRoot : root;
        GameObject* obj = scene.CreateObject(CityPieceKindName(piece.kind), &parent->transform());
        // An untagged piece leaves the object's tag as CreateObject set it.
        if (!piece.tag.empty()) obj->tag = piece.tag;
        Transform& t = obj->transform();
        // Mesh and collider are both unit boxes, so the scale alone gives the piece its size.
        t.SetLocalPosition(piece.center);
        t.SetLocalRotation(piece.rotation);
        t.SetLocalScale(piece.size);
        auto* renderer = obj->AddComponent<MeshRenderer>();
        renderer->mesh = box;
        renderer->material = materials[static_cast<int>(piece.kind)];
        AddCityCollider(*obj);
    }
}

void RegisterCityScenes() {
    // The lambda copies the name pointer, so it outlives the loop variable. Registering is cheap:
    // the layout is generated only when a builder first runs.
    for (const char* name : kCityNames)
        SceneManager::RegisterBuilder(
            name, [name](Scene& scene) { BuildCityScene(scene, CityLayoutFor(name)); });
}

}  // namespace dash
