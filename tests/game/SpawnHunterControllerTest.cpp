// The chaser spawner: the count of a run from the stored level, the periodic
// bring-in and cull, the occupancy test and the knock-down's replacement.
#include "ChaserFixture.h"
#include "FieldFixture.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/physics/Physics.h"
#include "game/chasers/SpawnHunterController.h"

namespace dash::test {
namespace {

TEST_F(FieldTest, StoredLevelSetsTheChaserCountAndAnythingElseReadsAsEasy) {
    struct Case {
        const char* stored;  // nullptr: no key
        int chasers;
        bool logged;
    } cases[] = {
        {nullptr, 10, false}, {"0", 10, false},         {"1", 20, false},
        {"2", 30, false},     {"3", 10, true},          {"-1", 10, true},
        {"99999", 10, true},  {"2147483647", 10, true}, {"Hard", 10, true},
    };
    for (const Case& c : cases) {
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetString("str_level", c.stored);
        Log::Clear();
        LoadField();
        const char* name = c.stored ? c.stored : "absent";
        ASSERT_NE(SpawnHunterController::instance.Get(), nullptr);
        EXPECT_EQ(SpawnHunterController::instance.Get()->maxHunterCountForLevel(), c.chasers)
            << name;
        EXPECT_EQ(Log::Contains("\"str_level\""), c.logged) << name;
    }
}

class SpawnHunterControllerTest : public ChaserTest {
protected:
    void TearDown() override {
        PlayerPrefs::Reset();
        ChaserTest::TearDown();
    }
    /// The yard with the runner in a corner, and a spawner with the play scene's
    /// templates; one frame runs.
    SpawnHunterController* LoadWithSpawner(Vector3 runnerAt = {2, 0, 2}) {
        LoadChaserYard(runnerAt);
        auto* s = CreateGameObject("SpawnHunterController")->AddComponent<SpawnHunterController>();
        s->hunterPrefab = HunterTemplate();
        s->particlePrefab = SpawnEffectTemplate();
        Frames(1);
        return s;
    }
    static int Hunters() { return static_cast<int>(FindGameObjectsWithTag("Hunter").size()); }
    /// Chasers that have not yet had a frame (brought in during the last one).
    static GameObject* Newest() {
        auto all = FindGameObjectsWithTag("Hunter");
        return all.empty() ? nullptr : all.back();
    }
};

TEST_F(SpawnHunterControllerTest, EveryFiveSecondsTheFarthestIsExchangedAndTheCountStaysNPlusOne) {
    SpawnHunterController* spawner = LoadWithSpawner();
    spawner->InitSpawn();
    Frames(1);
    ASSERT_EQ(Hunters(), 10);
    Play(true);
    Frames(299);  // 5 s after the spawner started: the first bring-in is a frame away
    EXPECT_EQ(Hunters(), 10);
    Frames(3);
    EXPECT_EQ(Hunters(), 11);
    int atN = 0, atNPlusOne = 0;
    for (int i = 0; i < 60 * 21; ++i) {
        Frames(1);
        const int n = Hunters();
        EXPECT_TRUE(n == 10 || n == 11) << n << " at frame " << i;
        (n == 11 ? atNPlusOne : atN) += 1;
    }
    // A frame per tick at N (the exchange), and any bring-in dropped at an occupied place.
    EXPECT_GE(atN, 4);
    EXPECT_GT(atNPlusOne, 60 * 15);
}

TEST_F(SpawnHunterControllerTest, NothingHappensWhileTheMatchIsNotRunning) {
    SpawnHunterController* spawner = LoadWithSpawner();
    spawner->InitSpawn();
    Frames(60 * 11);
    EXPECT_EQ(Hunters(), 10);
}

TEST_F(SpawnHunterControllerTest, BringInTakesTheNearestWaypointBeyond40AcrossWhateverItsHeight) {
    SpawnHunterController* spawner = LoadWithSpawner({20, 0, 20});
    const Vector3 r = runner->transform().position();
    cloud->listWaypoint = {
        r + Vector3(0, 0, 45),   // farther
        r + Vector3(40, 0, 0),   // exactly 40: not beyond
        r + Vector3(0, 9, 41),   // nearest beyond 40, high above the runner
        r + Vector3(-41, 0, 0),  // as near, but later in the list
        r + Vector3(10, 0, 10),  // near
    };
    spawner->SpawnHunterFromNearestWaypoint();
    Frames(1);
    GameObject* h = Newest();
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(glm::distance(h->transform().position(), r + Vector3(0, 9, 41)), 0, 1e-3f);
    EXPECT_EQ(h->transform().rotation(), kIdentity);
    // Its effect rides on it, a unit above its feet.
    // The body, the radar's mark and its rim, then the effect.
    ASSERT_EQ(h->transform().childCount(), 4);
    EXPECT_NEAR(h->transform().GetChild(3)->localPosition().y, 1, 1e-4f);
    EXPECT_EQ(h->transform().GetChild(3)->gameObject().name, "SpawnEffect");
}

TEST_F(SpawnHunterControllerTest, EffectGoesThreeSecondsAfterTheBringIn) {
    SpawnHunterController* spawner = LoadWithSpawner({20, 0, 20});
    cloud->listWaypoint = {{20, 0, 62}};
    spawner->SpawnHunterFromNearestWaypoint();
    Frames(1);
    ASSERT_NE(Find("SpawnEffect"), nullptr);
    Frames(177);
    EXPECT_NE(Find("SpawnEffect"), nullptr);
    Frames(4);
    EXPECT_EQ(Find("SpawnEffect"), nullptr);
    EXPECT_EQ(Find("SpawnPlace"), nullptr);  // the placeholder went after 1 s
}

TEST_F(SpawnHunterControllerTest, NoWaypointBeyond40MeansNoBringInAndTheCountFallsToN) {
    SpawnHunterController* spawner = LoadWithSpawner({20, 0, 20});
    spawner->InitSpawn();
    for (Vector3 at : {Vector3{5, 0, 30}, Vector3{30, 0, 5}, Vector3{35, 0, 35}})
        Instantiate(*HunterTemplate(), at, kIdentity, &spawner->folder()->transform());
    Frames(1);
    ASSERT_EQ(Hunters(), 13);
    cloud->listWaypoint = {{20, 0, 30}, {35, 0, 20}};  // all within 40 of the runner
    Play(true);
    std::vector<int> counts;
    for (int tick = 0; tick < 4; ++tick) {
        Frames(300);
        counts.push_back(Hunters());
    }
    EXPECT_EQ(counts, (std::vector<int>{12, 11, 10, 10}));
}

TEST_F(SpawnHunterControllerTest, OccupiedPlaceIsLoggedAndTheBringInIsDroppedForGood) {
    SpawnHunterController* spawner = LoadWithSpawner({20, 0, 20});
    const Vector3 place{20, 0, 70};
    struct Case {
        Vector3 blocker;  // centre of a 0.2 box, relative to the place
        bool occupied;
    };
    for (Case c : {Case{{0, 1.5f, 0}, true}, Case{{0, 0.95f, 0}, true}, Case{{0, 2.2f, 0}, false},
                   Case{{0, 0.8f, 0}, false}, Case{{0.65f, 1.5f, 0}, false}}) {
        Log::Clear();
        GameObject* box =
            AddStaticBox(*runner->scene(), "Blocker", place + c.blocker, {0.2f, 0.2f, 0.2f});
        Physics::SyncTransforms();
        EXPECT_EQ(spawner->IsAlreadyExist(place), c.occupied) << c.blocker.y;
        EXPECT_EQ(Log::Count("SpawnHunter: already exists"), c.occupied ? 1 : 0);
        Destroy(box);
        Frames(1);
    }
    // A bring-in at an occupied place: one line, no chaser, and no retry.
    AddStaticBox(*runner->scene(), "Blocker", place + Vector3(0, 1.5f, 0), {0.2f, 0.2f, 0.2f});
    cloud->listWaypoint = {place};
    Log::Clear();
    spawner->SpawnHunterFromNearestWaypoint();
    Frames(120);
    EXPECT_EQ(Hunters(), 0);
    EXPECT_EQ(Log::Count("SpawnHunter: already exists"), 1);
}

TEST_F(SpawnHunterControllerTest, RemoveTakesTheFarthestInThreeDimensionsAndTheFirstOfEquals) {
    SpawnHunterController* spawner = LoadWithSpawner({20, 0, 20});
    std::vector<GameObject*> hunters;
    for (Vector3 at :
         {Vector3{25, 0, 20}, Vector3{20, 0, 32}, Vector3{20, 12, 20}, Vector3{8, 0, 20}})
        hunters.push_back(
            Instantiate(*HunterTemplate(), at, kIdentity, &spawner->folder()->transform()));
    Physics::SyncTransforms();
    // 5, 12, 12 (straight up), 12: the second one is the first of the farthest.
    spawner->RemoveHunter();
    EXPECT_TRUE(hunters[1]->destroyPending());
    for (int i : {0, 2, 3}) EXPECT_FALSE(hunters[i]->destroyPending()) << i;
}

TEST_F(SpawnHunterControllerTest, RandomReplacementIsBroughtInAFrameLaterWithNoDistanceTest) {
    SpawnHunterController* spawner = LoadWithSpawner({20, 0, 20});
    cloud->listWaypoint = {{21, 0, 21}};  // right beside the runner
    spawner->SpawnHunterFronRandomWaypoint();
    EXPECT_EQ(Hunters(), 0);
    Frames(1);
    ASSERT_EQ(Hunters(), 1);
    EXPECT_NEAR(glm::distance(Newest()->transform().position(), Vector3(21, 0, 21)), 0, 0.25f);
}

}  // namespace
}  // namespace dash::test
