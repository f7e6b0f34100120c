/*
 * Checks how a cloud turns its rectangle into waypoints on the ground and roofs below it, how the
 * random queries choose among them, and how the item spawner places its items. A cloud builds its
 * list in the frame after it is added, so the tests run one frame before they read the list,
 * replace it or call InitSpawn. The query tests let an empty list be built first and then write
 * their own points, which makes the distances exact.
 */
#include <algorithm>
#include <set>

#include "WorldFixture.h"
#include "content/Templates.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "game/world/SpawnCloud.h"
#include "game/world/SpawnItemController.h"

namespace dash {
namespace {

using test::AddStaticBox;
using test::WorldTest;

class SpawnCloudTest : public WorldTest {
protected:
    /// A cloud at `position` with `scale`; its list is built in the next frame.
    SpawnCloud* AddCloud(Vector3 position, Vector3 scale, int step = 1) {
        GameObject* o = CreateGameObject("SpawnCloud");
        o->transform().SetPosition(position);
        o->transform().SetLocalScale(scale);
        auto* cloud = o->AddComponent<SpawnCloud>();
        // The step can still be set after the component is added, because the list is built only
        // in the next frame.
        cloud->sizeStepWide = step;
        cloud->waypointPrefab = WaypointMarkerTemplate();
        return cloud;
    }
};

TEST_F(SpawnCloudTest, GridSamplesRowByRowOneStepShortOfTheHalf) {
    LoadYard();
    // Scale 8.9 x 2: half 4 on x, 1 on z; step 3 samples x at -4, -1, 2 and z at -1.
    SpawnCloud* cloud = AddCloud({20, 10, 20}, {8.9f, 1, 2}, 3);
    Frames(1);
    ASSERT_EQ(cloud->listWaypoint.size(), 3u);
    // The centre at 20 plus the offsets -4, -1 and 2, in list order; the single row lies at z = 20
    // - 1 = 19.
    const float xs[] = {16, 19, 22};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(cloud->listWaypoint[i].x, xs[i], 0.05f);
        EXPECT_NEAR(cloud->listWaypoint[i].z, 19, 0.05f);
        EXPECT_NEAR(cloud->listWaypoint[i].y, 0, 0.25f);  // on the navmesh over the ground
    }
    EXPECT_TRUE(Log::Contains("Waypoint Count:3"));
}

TEST_F(SpawnCloudTest, AroundQueriesFollowAListMadeAgain) {
    LoadYard();
    SpawnCloud* cloud = AddCloud({20, 10, 20}, {8.9f, 1, 2}, 3);
    Frames(1);
    ASSERT_EQ(cloud->listWaypoint.size(), 3u);
    // Three waypoints far off, in the list's own storage; a query around them.
    const std::vector<Vector3> far = {{-200, 0, -200}, {-190, 0, -200}, {-180, 0, -200}};
    // Overwriting in place leaves the vector's address and size as they were, so neither can
    // reveal that the points changed. The size check above keeps the copy within the list.
    std::copy(far.begin(), far.end(), cloud->listWaypoint.begin());
    GameObject* chaser = CreateGameObject("Chaser");
    chaser->transform().SetPosition({-190, 0, -200});
    EXPECT_NEAR(cloud->GetNewGroundPositionAroundObject(*chaser, 15).z, -200, 1e-4f);
    // Made again: the same count, in the same storage, where the cloud is.
    cloud->MakeWaypoint();
    ASSERT_EQ(cloud->listWaypoint.size(), 3u);
    chaser->transform().SetPosition({19, 0, 19});
    Log::Clear();
    EXPECT_NEAR(cloud->GetNewGroundPositionAroundObject(*chaser, 5).z, 19, 0.05f);
    // The fallback would also return a point with z 19, so only the silent log shows that the
    // query found candidates in the new list. They lie 3, 0 and 3 units from the chaser, all
    // within 5.
    EXPECT_FALSE(Log::Contains("SpawnClowd"));
}

TEST_F(SpawnCloudTest, SmallScaleOrZeroHeightGivesAnEmptyList) {
    LoadYard();
    struct Case {
        Vector3 position, scale;
    };
    // Half of 1.9 is 0.95 and half of 1.5 is 0.75; both come down to 0 whole units, so that axis
    // has no samples however long the other is. The third cloud is wide enough but sits at height
    // 0.
    for (Case c : {Case{{20, 10, 20}, {1.9f, 1, 30}}, Case{{20, 10, 20}, {30, 1, 1.5f}},
                   Case{{20, 0, 20}, {10, 1, 10}}}) {
        Log::Clear();
        SpawnCloud* cloud = AddCloud(c.position, c.scale);
        Frames(1);
        EXPECT_TRUE(cloud->listWaypoint.empty());
        EXPECT_EQ(Log::Count("Waypoint Count:0"), 1);
        // Destruction is deferred, so a frame runs before the next case adds its cloud.
        Destroy(&cloud->gameObject());
        Frames(1);
    }
}

TEST_F(SpawnCloudTest, WaypointsLieOnRoofsAndGroundButNotInsideTheBlock) {
    LoadYard([](Scene& s) {
        AddStaticBox(s, "Block", {20, 3, 20}, {10, 6, 10});  // roof at 6
    });
    SpawnCloud* cloud = AddCloud({20, 20, 20}, {30, 1, 30}, 2);
    cloud->showWaypoint = true;
    Frames(1);
    ASSERT_FALSE(cloud->listWaypoint.empty());
    int onRoof = 0;
    for (const Vector3& w : cloud->listWaypoint) {
        // The block reaches 5 units from its centre on x and z. A roof waypoint between 4.5 and 5
        // would be held to ground height and fail.
        bool overBlock = std::abs(w.x - 20) < 4.5f && std::abs(w.z - 20) < 4.5f;
        if (overBlock) {
            EXPECT_NEAR(w.y, 6, 0.25f);
            ++onRoof;
        } else {
            EXPECT_NEAR(w.y, 0, 0.25f);
        }
    }
    // Without this the loop would also pass if the roof had no waypoints at all.
    EXPECT_GT(onRoof, 0);
    // Markers: one per waypoint, as many as the log line says.
    size_t markers = 0;
    ForEachObject([&](GameObject& o) {
        markers += o.name == "Waypoint";
        return true;
    });
    EXPECT_EQ(markers, cloud->listWaypoint.size());
    EXPECT_TRUE(Log::Contains("Waypoint Count:" + std::to_string(markers)));
}

TEST_F(SpawnCloudTest, NavmeshGoesWithTheSceneThatHadTheGround) {
    LoadYard();
    // Proves there was a mesh to lose; otherwise the check after the load could pass without
    // testing anything.
    ASSERT_TRUE(NavMesh::IsBuilt());
    SceneManager::RegisterBuilder("Empty", [](Scene&) {});
    SceneManager::LoadScene("Empty");
    engine.ProcessLoads();
    EXPECT_FALSE(NavMesh::IsBuilt());
    SpawnCloud* cloud = AddCloud({20, 10, 20}, {10, 1, 10});
    Frames(1);
    EXPECT_TRUE(cloud->listWaypoint.empty());  // no waypoints from the old mesh
}

class QueryTest : public SpawnCloudTest {
protected:
    void SetUp() override {
        SpawnCloudTest::SetUp();
        LoadYard();
        cloud = AddCloud({20, 10, 20}, {1, 1, 1});  // builds an empty list; filled by hand below
        runner = CreateGameObject("Runner");
        runner->tag = "Player";
        // The cloud's own build has to be over before a test fills the list, or it would replace
        // the hand-written points. Clearing the log then drops the build's count line.
        Frames(1);
        Log::Clear();
    }
    SpawnCloud* cloud = nullptr;
    GameObject* runner = nullptr;
};

TEST_F(QueryTest, ThresholdsAreStrictOnBothSides) {
    runner->transform().SetPosition({0, 0, 0});
    cloud->listWaypoint = {{20, 0, 0}, {0, 0, 25}, {10, 0, 0}};
    // Far: exactly 20 away is not farther than 20.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(cloud->GetNewGroundPositionAwayFromPlayer(20), Vector3(0, 0, 25));
    // Near: exactly 10 away is not closer than 10.
    std::set<float> near;
    // The x values 20, 0 and 10 tell the waypoints apart. With a radius of 20 only the one 10 away
    // qualifies; the one exactly 20 away stays out. Fifty random draws make a loose comparison all
    // but certain to show.
    for (int i = 0; i < 50; ++i)
        near.insert(cloud->GetNewGroundPositionAroundObject(*runner, 20).x);
    EXPECT_EQ(near, (std::set<float>{10}));
    EXPECT_FALSE(Log::Contains("SpawnClowd"));
}

TEST_F(QueryTest, NoCandidateLogsAndFallsBackToAnyWaypoint) {
    runner->transform().SetPosition({0, 0, 0});
    cloud->listWaypoint = {{5, 0, 0}, {0, 0, 5}};
    // Nothing can be strictly closer than 0, and below nothing is farther than 100, so both
    // queries run out of candidates whatever they draw.
    Vector3 around = cloud->GetNewGroundPositionAroundObject(*runner, 0);
    EXPECT_TRUE(Log::Contains("SpawnClowd:No target around object"));
    EXPECT_TRUE(around == cloud->listWaypoint[0] || around == cloud->listWaypoint[1]);
    Vector3 away = cloud->GetNewGroundPositionAwayFromPlayer(100);
    EXPECT_TRUE(Log::Contains("SpawnClowd:No target away from player"));
    EXPECT_TRUE(away == cloud->listWaypoint[0] || away == cloud->listWaypoint[1]);
}

TEST_F(QueryTest, AwayFromPlayerSkipsWaypointsThatAreNotClear) {
    runner->transform().SetPosition({0, 0, 0});
    // These lie about 42.4 and 36.4 units from the runner, both beyond the 20 asked for, so
    // distance cannot decide between them; only the clearance test can.
    cloud->listWaypoint = {{30, 0, 30}, {10, 0, 35}};
    // Something 3 units above the first waypoint: inside its clearance sphere (1..9 up).
    GameObject* overhang = CreateGameObject("Overhang");
    overhang->transform().SetPosition({30, 3, 30});
    overhang->AddComponent<BoxCollider>();
    Frames(1);
    // True means blocked.
    EXPECT_TRUE(cloud->CheckCollision({30, 0, 30}));
    EXPECT_FALSE(cloud->CheckCollision({10, 0, 35}));
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(cloud->GetNewGroundPositionAwayFromPlayer(20), Vector3(10, 0, 35));
}

TEST_F(QueryTest, AwayFromPlayerPicksUniformlyAmongThePassingWaypoints) {
    runner->transform().SetPosition({0, 0, 0});
    // 3 passing waypoints among 300 near ones: the random draws mostly miss,
    // the scan then picks; every passing waypoint comes up about equally often.
    cloud->listWaypoint.assign(300, Vector3(1, 0, 1));
    // The uneven spacing matters: taking the first passing waypoint from a random start would
    // reach index 17 from 18 starts, 150 from 133 and 299 from 149, giving about 180, 1330 and
    // 1490 picks instead of 1000 each.
    cloud->listWaypoint[17] = {30, 0, 0};
    cloud->listWaypoint[150] = {0, 0, 30};
    cloud->listWaypoint[299] = {25, 0, 25};
    std::map<float, int> counts;
    for (int i = 0; i < 3000; ++i) ++counts[cloud->GetNewGroundPositionAwayFromPlayer(20).x];
    ASSERT_EQ(counts.size(), 3u);
    // The standard deviation of a fair count is about 26, so 150 leaves ample room for chance.
    for (auto& [x, n] : counts) EXPECT_NEAR(n, 1000, 150) << x;
}

TEST_F(QueryTest, CloudPositionsStayInTheRectangleAtTheCloudHeight) {
    cloud->transform().SetPosition({-141.1f, 69.7f, -149.6f});
    cloud->transform().SetLocalScale({196.75f, 1, 154.96f});
    for (int i = 0; i < 500; ++i) {
        // The waypoint list is empty here, so these positions come from the cloud's own transform:
        // x within 98.375 of the centre, z within 77.48.
        Vector3 p = cloud->GetNewCloudPosition();
        EXPECT_EQ(p.y, 69.7f);
        EXPECT_LE(std::abs(p.x + 141.1f), 196.75f * 0.5f + 1e-3f);
        EXPECT_LE(std::abs(p.z + 149.6f), 154.96f * 0.5f + 1e-3f);
    }
}

TEST_F(QueryTest, EmptyListAnswersTheOriginWithALogLine) {
    cloud->listWaypoint.clear();
    // The origin could also be a real waypoint, so a caller can tell the two apart only by the
    // log.
    EXPECT_EQ(cloud->GetNewGroundPosition(), vec3::zero);
    EXPECT_EQ(cloud->GetNewGroundPositionAwayFromPlayer(20), vec3::zero);
    EXPECT_TRUE(Log::Contains("waypoint list is empty"));
}

class ItemTest : public SpawnCloudTest {
protected:
    SpawnItemController* AddSpawner(SpawnCloud* cloud, int count) {
        auto* items = CreateGameObject("SpawnItemController")->AddComponent<SpawnItemController>();
        items->powerItemPrefab = CrystalTemplate();
        items->maxCount = count;
        (void)cloud;
        return items;
    }
};

TEST_F(ItemTest, CrystalsStartAtTheCloudHeightThenComeToRestOnTheFirstSurface) {
    LoadYard([](Scene& s) { AddStaticBox(s, "Block", {20, 3, 20}, {40, 6, 10}); });
    SpawnCloud* cloud = AddCloud({20, 30, 20}, {30, 1, 30}, 4);
    SpawnItemController* items = AddSpawner(cloud, 12);
    Frames(1);
    items->InitSpawn();
    GameObject* folder = Find("ItemFolder");
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->transform().childCount(), 12);
    for (Transform* item : folder->transform().children()) {
        EXPECT_EQ(item->gameObject().tag, "Crystal");
        EXPECT_FLOAT_EQ(item->position().y, 30);
    }
    // Eight seconds at 60 frames per second; an undamped fall would need only about 2.5.
    Frames(60 * 8);  // 30 units at a drifting fall
    for (Transform* item : folder->transform().children()) {
        Vector3 p = item->position();
        bool overBlock = std::abs(p.z - 20) < 4.7f;
        float surface = overBlock ? 6.0f : 0.0f;
        // A resting crystal's centre is half a unit above its surface: about 6.5 on the block and
        // 0.5 on the ground.
        EXPECT_NEAR(p.y, surface + 0.5f, 0.15f) << p.x << "," << p.z;
        // A squared speed below 0.01 means under 0.1 units per second, which rules out a crystal
        // merely passing this height.
        EXPECT_LT(SqrMagnitude(item->gameObject().GetComponent<Rigidbody>()->velocity()), 0.01f);
    }
}

TEST_F(ItemTest, WithoutWalkableGroundNoItemIsPlacedAndItIsLoggedOnce) {
    LoadYard();
    SpawnItemController* items = AddSpawner(AddCloud({500, 30, 500}, {20, 1, 20}, 4), 5);
    Frames(1);
    items->InitSpawn();
    // The folder exists even when nothing is placed in it. Five items were asked for, yet the log
    // has one line, not one per item.
    EXPECT_EQ(Find("ItemFolder")->transform().childCount(), 0);
    EXPECT_EQ(Log::Count("SpawnItemController: the map has no walkable ground; no item is placed"),
              1);
}

TEST_F(ItemTest, ZeroCountPlacesNothing) {
    LoadYard();
    SpawnItemController* items = AddSpawner(AddCloud({20, 30, 20}, {30, 1, 30}, 4), 0);
    Frames(1);
    items->InitSpawn();
    // This cloud does have ground below it, so the zero count alone keeps the folder empty.
    EXPECT_EQ(Find("ItemFolder")->transform().childCount(), 0);
}

}  // namespace
}  // namespace dash
