// The city scenes as the game loads them: one root named after the city, a
// renderer and a static box collider per piece, fences under "FenceRoot",
// the start's footing seen by a physics ray, and streets joined on the navmesh.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "content/cities/CityScene.h"
#include "content/cities/CityStyles.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/AppChanger.h"

namespace dash {
namespace {

using Kind = CityPiece::Kind;

class CitySceneTest : public ::testing::TestWithParam<const char*> {
protected:
    /// Loads the city scene named by the parameter into this test's engine.
    void LoadCity() {
        RegisterCityScenes();
        SceneManager::LoadScene(GetParam());
        engine.ProcessLoads();
    }
    Engine engine;
};

/// The city scene names: the edition keys.
std::vector<const char*> CityNames() {
    std::vector<const char*> names;
    for (const Edition& e : Editions()) names.push_back(e.key);
    return names;
}

TEST_P(CitySceneTest, EveryPieceBecomesAStaticBoxUnderTheCityRoot) {
    LoadCity();
    const CityLayout& layout = CityLayoutFor(GetParam());
    GameObject* root = Find(GetParam());
    ASSERT_NE(root, nullptr);
    Transform* fenceRoot = root->transform().Find(kFenceRootName);
    ASSERT_NE(fenceRoot, nullptr);
    size_t fences = 0;
    for (const CityPiece& p : layout.pieces) fences += p.kind == Kind::Fence;
    EXPECT_EQ(fenceRoot->childCount(), static_cast<int>(fences));
    // The fence root, a child per other piece, and the four boundary walls.
    EXPECT_EQ(root->transform().childCount(), static_cast<int>(layout.pieces.size() - fences) + 5);

    std::vector<BoxCollider*> boxes;
    root->GetComponentsInChildren(boxes);
    EXPECT_EQ(boxes.size(), layout.pieces.size() + 4);
    std::vector<Rigidbody*> bodies;
    root->GetComponentsInChildren(bodies);
    EXPECT_TRUE(bodies.empty());
    // Pieces and objects come in the same order within each parent.
    int k = 0;
    for (const CityPiece& p : layout.pieces) {
        if (p.kind == Kind::Fence) continue;
        GameObject& o = root->transform().GetChild(++k)->gameObject();
        ASSERT_EQ(o.name, CityPieceKindName(p.kind));
        EXPECT_EQ(o.tag, p.tag.empty() ? "Untagged" : p.tag);
        EXPECT_EQ(o.transform().localScale(), p.size);
        EXPECT_EQ(o.transform().position(), p.center);
        auto* renderer = o.GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->mesh, UnitBoxMesh());
        EXPECT_EQ(renderer->material->name, layout.name + CityPieceKindName(p.kind));
        EXPECT_EQ(o.GetComponent<BoxCollider>()->size, vec3::one);
    }
    // A reload reuses the layout generated the first time.
    EXPECT_EQ(&CityLayoutFor(GetParam()), &layout);
}

TEST_P(CitySceneTest, InvisibleWallsAroundTheGroundStopWhatJumpsOffTheMap) {
    LoadCity();
    const CityRect& b = CityLayoutFor(GetParam()).bounds;
    const Vector3 c{b.CenterX(), 0, b.CenterZ()};
    struct Way {
        Vector3 from, out;
    };
    // From just inside each edge, outward, at a street's height and high above the roofs.
    for (float y : {1.0f, 60.0f, 250.0f})
        for (Way w :
             {Way{{b.minX + 2, y, c.z}, {-1, 0, 0}}, Way{{b.maxX - 2, y, c.z}, {1, 0, 0}},
              Way{{c.x, y, b.minZ + 2}, {0, 0, -1}}, Way{{c.x, y, b.maxZ - 2}, {0, 0, 1}}}) {
            std::vector<RaycastHit> hits = Physics::RaycastAll(w.from, w.out, 4);
            const bool walled = std::any_of(hits.begin(), hits.end(), [](const RaycastHit& h) {
                return h.collider && h.collider->name() == kBoundaryName;
            });
            EXPECT_TRUE(walled) << GetParam() << " at " << w.from.x << "," << y << "," << w.from.z;
        }
    for (Transform* child : Find(GetParam())->transform().children()) {
        if (child->gameObject().name == kBoundaryName) {
            EXPECT_EQ(child->gameObject().GetComponent<MeshRenderer>(), nullptr);  // unseen
        }
    }
}

TEST_P(CitySceneTest, PhysicsRayFromTheStartMeetsTheStreetJustBelow) {
    LoadCity();
    engine.RunFrame(1.0 / 60);
    const CityLayout& layout = CityLayoutFor(GetParam());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(layout.start, -vec3::up, hit, 5));
    EXPECT_LE(hit.distance, 1.6f);
    GameObject& surface = hit.collider->gameObject();
    EXPECT_TRUE(surface.CompareTag("Road") || surface.CompareTag("Ground")) << surface.tag;
}

TEST_P(CitySceneTest, NavMeshJoinsTheStartToTheStreets) {
    std::filesystem::path cache =
        std::filesystem::temp_directory_path() / ("dash-city-nav-" + std::string(GetParam()));
    engine.System<NavMeshSystem>().SetCacheDirectory(cache.string());
    LoadCity();
    ASSERT_TRUE(NavMesh::IsBuilt());
    const CityLayout& layout = CityLayoutFor(GetParam());
    Vector3 from = layout.start - Vector3{0, 1, 0};
    int reached = 0;
    std::vector<Vector3> corners;
    for (const Vector3& p : layout.streetPoints) {
        bool ok = NavMesh::CalculatePath(from, p, corners);
        EXPECT_TRUE(ok) << "no path to " << p.x << ", " << p.y << ", " << p.z;
        reached += ok;
    }
    EXPECT_GE(reached, 50);
}

// Each load below makes its own engine, and one engine exists at a time: no
// engine in the fixture.
class CityCacheTest : public ::testing::TestWithParam<const char*> {};

// The checks a cache file passes before Detour sees it hold for every real city.
TEST_P(CityCacheTest, NavMeshOfTheCityLoadsBackFromItsCache) {
    std::filesystem::path cache =
        std::filesystem::temp_directory_path() /
        ("dash-city-cache-" + std::string(GetParam()) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(cache);
    for (bool second : {false, true}) {
        Engine engine;
        engine.System<NavMeshSystem>().SetCacheDirectory(cache.string());
        RegisterCityScenes();
        Log::Clear();
        SceneManager::LoadScene(GetParam());
        engine.ProcessLoads();
        ASSERT_TRUE(NavMesh::IsBuilt());
        EXPECT_EQ(NavMesh::lastLoadedFromCache(), second);
        EXPECT_EQ(Log::Contains("rebuilt"), !second) << Log::Lines().back();
    }
    std::filesystem::remove_all(cache);
}

INSTANTIATE_TEST_SUITE_P(Editions, CitySceneTest, ::testing::ValuesIn(CityNames()),
                         [](const auto& info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Editions, CityCacheTest, ::testing::ValuesIn(CityNames()),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace dash
