// NavMeshAgent: placement when enabled, walking, following a motor, links.
#include <algorithm>

#include <gtest/gtest.h>

#include "NavTestGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"

namespace dash::test {
namespace {

// Steps a whole engine frame by frame: a test builds a mesh through nav(), spawns agents on it,
// then runs frames and reads the agents' state between them.
class NavAgentTest : public NavTest {
protected:
    // The position is set before the component is added because the agent looks for the mesh as
    // soon as it is enabled. Added first, it would be placed near the object's initial position
    // instead. No frame has to run before isOnNavMesh() can be read.
    NavMeshAgent* Spawn(const Vector3& at) {
        GameObject* o = CreateGameObject("Agent");
        o->transform().SetPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }
    // Frames until `done` holds or `seconds` of game time pass; true when it held.
    template <class F>
    bool RunUntil(F done, float seconds) {
        // The limit is counted in frames of 1/60 s: 10 seconds are 600 frames. The condition is
        // tested after each frame and not before the first, so one that already holds still costs
        // a frame.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            engine.RunFrame(1.0 / 60);
            if (done()) return true;
        }
        return false;
    }
};

// The ground spans 40 by 40 and the building takes x and z from -4 to 4 in its middle, so a
// straight way across the centre is blocked.
NavMeshInput GroundWithBuilding() {
    NavMeshInput in;
    AddGround(in, -20, -20, 20, 20);
    AddBox(in, {-4, 0, -4}, {4, 10, 4});
    return in;
}

// Ground with a roof 6 units up at x 0..10; drops from its edges to the ground.
NavMeshInput GroundWithRoof() {
    NavMeshInput in;
    AddGround(in, -20, -20, 20, 20);
    AddBox(in, {0, 0, -5}, {10, 6, 5});
    return in;
}

// A corridor 40 wide and 80 long crossed by six walls, open at alternate ends: the
// path from one end to the other turns about a dozen times.
NavMeshInput Serpentine() {
    NavMeshInput in;
    AddGround(in, -20, -40, 20, 40);
    for (int i = 0; i < 6; ++i) {
        // Wall centres run from z = -30 to 30 in steps of 12. Even walls end at x = 12 and odd
        // ones start at x = -12, which leaves a gap 8 wide on alternate sides.
        const float z = -30.0f + 12.0f * i;
        if (i % 2 == 0)
            AddBox(in, {-20, 0, z - 0.5f}, {12, 10, z + 0.5f});
        else
            AddBox(in, {-12, 0, z - 0.5f}, {20, 10, z + 0.5f});
    }
    return in;
}

// The same, 20 walls 6 apart: 120 long, with a way so long that one pass of the search
// cannot find it.
NavMeshInput LongSerpentine() {
    NavMeshInput in;
    AddGround(in, -20, -64, 20, 64);
    for (int i = 0; i < 20; ++i) {
        // Centres run from z = -58 to -58 + 6 * 19 = 56, and each wall leaves a gap 6 wide.
        const float z = -58.0f + 6.0f * i;
        if (i % 2 == 0)
            AddBox(in, {-20, 0, z - 0.5f}, {14, 10, z + 0.5f});
        else
            AddBox(in, {-14, 0, z - 0.5f}, {20, 10, z + 0.5f});
    }
    return in;
}

TEST_F(NavAgentTest, AgentAttachedAtRunTimeSnapsToNearestMeshPoint) {
    nav().Build(GroundWithBuilding());
    NavMeshAgent* near = Spawn({10, 1.5f, 10});
    EXPECT_TRUE(near->isOnNavMesh());
    EXPECT_NEAR(glm::length(near->transform().position() - Vector3(10, 0, 10)), 0, 0.25f);

    NavMeshAgent* far = Spawn({10, 20, 10});  // 20 up: outside the 4-unit search box
    EXPECT_FALSE(far->isOnNavMesh());
    // A failed placement leaves the object exactly where it was, and the agent refuses
    // destinations until it is on the mesh. Warp is a fresh attempt at placement, here from a
    // point within reach of the ground.
    EXPECT_EQ(far->transform().position(), Vector3(10, 20, 10));
    EXPECT_FALSE(far->SetDestination({-10, 0, -10}));
    EXPECT_TRUE(far->Warp({-10, 0.5f, -10}));
    EXPECT_TRUE(far->isOnNavMesh());
}

TEST_F(NavAgentTest, AgentsEnabledBeforeTheMeshArePlacedWhenItIsBuilt) {
    NavMeshAgent* a = Spawn({10, 1, 10});
    EXPECT_FALSE(a->isOnNavMesh());
    // Build itself places the agents that are waiting; no frame runs before the check.
    nav().Build(GroundWithBuilding());
    EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavAgentTest, ReenableDropsThePath) {
    nav().Build(GroundWithBuilding());
    NavMeshAgent* a = Spawn({-10, 0, -10});
    ASSERT_TRUE(a->SetDestination({10, 0, 10}));
    Frames(10);
    EXPECT_TRUE(a->hasPath());
    // Disabling takes the agent off the mesh and loses its path. Enabling places it again but does
    // not bring the path back, so the caller has to set a destination anew.
    a->SetEnabled(false);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());
    a->SetEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());
    // Taken after the agent has been placed again, so that only movement during the next 30 frames
    // is measured.
    const Vector3 at = a->transform().position();
    Frames(30);
    EXPECT_LT(glm::length(a->transform().position() - at), 0.3f) << "no path, no walk";
}

TEST_F(NavAgentTest, RemainingDistanceCountsThePathBeyondTheCornersInView) {
    nav().Build(Serpentine());
    NavMeshAgent* a = Spawn({0, 0, -38});
    const Vector3 goal(0, 0, 38);
    ASSERT_TRUE(a->SetDestination(goal));
    // The distance is read only when the search has ended, so that it describes a finished path.
    ASSERT_TRUE(RunUntil([&] { return a->hasPath() && !a->pathPending(); }, 1));
    std::vector<Vector3> corners;
    ASSERT_TRUE(NavMesh::CalculatePath(a->nextPosition(), goal, corners));
    ASSERT_GT(corners.size(), 8u) << "the crowd sees four corners at a time";
    float pathLength = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        pathLength += glm::distance(corners[i - 1], corners[i]);
    // Past the corners it sees, the agent counts the straight line to the destination:
    // never less than the straight line from where it stands, never more than the path.
    const float remaining = a->remainingDistance();
    // Near the start the lower bound is about 76, the straight line from z = -38 to 38. The path
    // winding round the walls is much longer, which leaves a wide range between the two bounds.
    EXPECT_GE(remaining, glm::distance(a->nextPosition(), goal) - 0.1f);
    EXPECT_LE(remaining, pathLength + 0.1f);
}

TEST_F(NavAgentTest, WarpKeepsTheDestinationOnlyWhileThereIsOne) {
    struct Case {
        const char* name;
        bool resetFirst;
    };
    for (Case c : {Case{"with a destination", false}, Case{"after ResetPath", true}}) {
        SCOPED_TRACE(c.name);
        nav().Build(GroundWithBuilding());
        NavMeshAgent* a = Spawn({-10, 0, -10});
        const Vector3 goal(10, 0, -10);
        ASSERT_TRUE(a->SetDestination(goal));
        // The agent is already under way when it is reset or warped, so there is a path to lose.
        Frames(20);
        if (c.resetFirst) a->ResetPath();
        const Vector3 warpedTo(-10, 0, 10);
        // From here the straight line to the goal runs through the building, so the agent needs a
        // new way and not just the rest of the old one.
        ASSERT_TRUE(a->Warp(warpedTo));
        Frames(5);
        EXPECT_EQ(a->hasPath(), !c.resetFirst);
        const bool arrived =
            RunUntil([&] { return glm::length(a->transform().position() - goal) < 0.5f; }, 15);
        // After a reset the goal must not be reached, so the wait runs its full 15 s, or 900
        // frames. The agent must then still stand within 0.3 of where it was warped.
        EXPECT_EQ(arrived, !c.resetFirst);
        if (c.resetFirst) {
            EXPECT_LT(glm::length(a->transform().position() - warpedTo), 0.3f);
        }
        Destroy(&a->gameObject());
        Frames(1);
    }
}

TEST_F(NavAgentTest, AgentWalksAroundBuildingToDestinationAndFacesItsWay) {
    nav().Build(GroundWithBuilding());
    NavMeshAgent* a = Spawn({0, 0, -12});
    ASSERT_TRUE(a->SetDestination({0, 0, 12}));
    // Right after the call the path may still be in search or already found; either counts as
    // accepted.
    EXPECT_TRUE(a->pathPending() || a->hasPath());
    bool wentThrough = false;
    float maxSpeed = 0;
    const bool arrived = RunUntil(
        [&] {
            Vector3 p = a->transform().position();
            // Tested on each frame and accumulated, since a cut through the building would not
            // show in the final position. The bounds are those of the box, x and z from -4 to 4.
            wentThrough |= std::abs(p.x) < 4 && std::abs(p.z) < 4;
            maxSpeed = std::max(maxSpeed, glm::length(a->velocity()));
            return glm::length(p - Vector3(0, 0, 12)) < 0.5f;
        },
        15);
    EXPECT_TRUE(arrived) << "at " << a->transform().position().x << ","
                         << a->transform().position().z;
    EXPECT_FALSE(wentThrough);
    EXPECT_LE(maxSpeed, a->speed + 0.05f);
    // The upper bound alone would pass for an agent that crawls, so it must also have come near
    // its full speed at some point.
    EXPECT_GT(maxSpeed, a->speed * 0.8f);
    EXPECT_LT(a->remainingDistance(), 0.5f);
    // Its last leg heads toward +z (roughly): it faces along its way.
    EXPECT_GT(a->transform().forward().z, 0.5f);
}

TEST_F(NavAgentTest, DestinationRenewedEveryFrameStillFindsALongWindingWay) {
    nav().Build(LongSerpentine());
    NavMeshAgent* a = Spawn({-17, 0, -62});
    // The gaps make the way at least 31 + 19 * 28 + 31 = 594 units long in x alone. At speed 8
    // that takes about 74 s, which fits the limit of 120 s used below.
    a->speed = 8;
    const Vector3 goal{17, 0, 62};
    // As a driver that sets its target every frame: each renewal must keep the search.
    const bool arrived = RunUntil(
        [&] {
            a->SetDestination(goal);
            return glm::length(a->transform().position() - goal) < 0.5f;
        },
        120);
    EXPECT_TRUE(arrived) << "at " << a->transform().position().x << ","
                         << a->transform().position().z;
}

TEST_F(NavAgentTest, TargetMovedALittleEveryFrameIsFollowedToWhereItStops) {
    nav().Build(GroundWithBuilding());
    NavMeshAgent* a = Spawn({0, 0, -12});
    Vector3 target{-12, 0, 12};
    bool arrived = false;
    for (int frame = 0; frame < 60 * 20 && !arrived; ++frame) {
        if (frame < 240) target.x += 0.1f;  // 24 units in 4 s, then it stays
        ASSERT_TRUE(a->SetDestination(target));
        // The destination reads back exactly as it was given, not moved onto the mesh.
        EXPECT_EQ(a->destination(), target);
        engine.RunFrame(1.0 / 60);
        // Coming close to the target while it still moves does not count. It stops at x = -12 +
        // 240 * 0.1 = 12, and the loop allows 20 s in all.
        arrived = frame >= 240 && glm::length(a->transform().position() - target) < 0.5f;
    }
    EXPECT_TRUE(arrived) << "at " << a->transform().position().x << ","
                         << a->transform().position().z;
}

TEST_F(NavAgentTest, AvoidingAgentsStepAsideBeforeTheyMeetAndOthersDoNot) {
    nav().Build(GroundWithBuilding());
    using Avoidance = NavMeshAgent::ObstacleAvoidanceType;
    struct Case {
        Avoidance type;
        bool stepsAside;
    };
    for (Case c :
         {Case{Avoidance::None, false}, Case{Avoidance::Low, true}, Case{Avoidance::High, true}}) {
        // Both walk the line z = 12 toward each other. The building ends at z = 4, so any step off
        // that line comes from avoidance and not from a wall.
        NavMeshAgent* a = Spawn({-15, 0, 12});
        NavMeshAgent* b = Spawn({15, 0, 12});
        for (NavMeshAgent* agent : {a, b}) agent->obstacleAvoidanceType = c.type;
        a->SetDestination({15, 0, 12});
        b->SetDestination({-15, 0, 12});
        float aside = 0;
        RunUntil(
            [&] {
                for (NavMeshAgent* agent : {a, b})
                    aside = std::max(aside, std::abs(agent->transform().position().z - 12));
                // Ends the run while they are still 3 apart, so that only a step made before they
                // meet is measured.
                return glm::distance(a->transform().position(), b->transform().position()) < 3;
            },
            10);
        // aside holds the largest distance either agent got from z = 12; up to 0.1 counts as
        // keeping straight on.
        EXPECT_EQ(aside > 0.1f, c.stepsAside) << static_cast<int>(c.type) << ": " << aside;
        // Both agents are removed and a frame is run, so the next case starts with only its own
        // pair on the line.
        Destroy(&a->gameObject());
        Destroy(&b->gameObject());
        engine.RunFrame(1.0 / 60);
    }
}

TEST_F(NavAgentTest, StoppedAgentKeepsPathButDoesNotMove) {
    nav().Build(GroundWithBuilding());
    NavMeshAgent* a = Spawn({-10, 0, -10});
    ASSERT_TRUE(a->SetDestination({10, 0, -10}));
    a->SetIsStopped(true);
    Frames(60);
    EXPECT_TRUE(a->hasPath());
    EXPECT_LT(glm::length(a->transform().position() - Vector3(-10, 0, -10)), 0.3f);
    // No new destination is set: the agent must resume on the path it kept, moving from x = -10 to
    // beyond -8 within a second.
    a->SetIsStopped(false);
    Frames(60);
    EXPECT_GT(a->transform().position().x, -8.0f);
}

TEST_F(NavAgentTest, WithoutUpdatePositionTheObjectStaysAndTheAgentFollowsIt) {
    nav().Build(GroundWithBuilding());
    NavMeshAgent* a = Spawn({-10, 0, -10});
    a->updatePosition = false;
    const Vector3 start = a->transform().position();  // snapped onto the surface
    ASSERT_TRUE(a->SetDestination({10, 0, -10}));
    Frames(30);
    // Exact equality is meant: with updatePosition off the agent must not write to the object at
    // all. Its own position moves ahead meanwhile, and desiredVelocity tells a motor which way to
    // go.
    EXPECT_EQ(a->transform().position(), start);
    EXPECT_GT(a->nextPosition().x, -9.5f);
    EXPECT_GT(a->desiredVelocity().x, 1.0f);
    // A motor moves the object: the agent is taken along to it.
    a->transform().SetPosition({-5, 0, -12});
    Frames(1);
    const Vector3 next = a->nextPosition();
    // Adding 5 and 12 gives the offset from the object's new place at x = -5, z = -12. Height is
    // checked on its own, because the object was set to y = 0 while the agent keeps to the mesh
    // surface.
    EXPECT_LT(glm::length(Vector3(next.x + 5, 0, next.z + 12)), 0.2f);
    EXPECT_NEAR(next.y, 0, 0.3f);
    EXPECT_TRUE(a->hasPath());
}

TEST_F(NavAgentTest, WithoutAutoTraversalAgentStopsAtDropLinkUntilCompleted) {
    nav().Build(GroundWithRoof());
    NavMeshAgent* a = Spawn({5, 6, 0});
    ASSERT_NEAR(a->transform().position().y, 6, 0.3f);
    // Switched off before the destination is set, so that no link can be crossed on the way.
    a->autoTraverseOffMeshLink = false;
    const Vector3 goal(15, 0, 0);
    ASSERT_TRUE(a->SetDestination(goal));
    ASSERT_TRUE(RunUntil([&] { return a->isOnOffMeshLink(); }, 10));
    Frames(120);  // it waits there
    EXPECT_TRUE(a->isOnOffMeshLink());
    EXPECT_NEAR(a->transform().position().y, 6, 0.3f);
    NavMeshAgent::OffMeshLinkData link = a->currentOffMeshLinkData();
    ASSERT_TRUE(link.valid);
    EXPECT_NEAR(link.startPos.y, 6, 0.3f);
    EXPECT_NEAR(link.endPos.y, 0, 0.3f);
    // The agent waits near the start of the link, not necessarily on the exact point.
    EXPECT_LT(glm::length(a->transform().position() - link.startPos), 1.5f);

    // The call itself puts the agent at the far end of the link, so the ground height can be
    // checked before another frame runs. The original destination stays in force, and the agent
    // walks on to it.
    a->CompleteOffMeshLink();
    EXPECT_FALSE(a->isOnOffMeshLink());
    EXPECT_NEAR(a->transform().position().y, 0, 0.3f);
    EXPECT_TRUE(RunUntil([&] { return glm::length(a->transform().position() - goal) < 0.5f; }, 10));
}

TEST_F(NavAgentTest, NewDestinationWhileHeldAtALinkWaitsForTheLinkToBeCompleted) {
    // frames: how long the agent stands held with its new destination before the
    // link is completed (0: in the same frame).
    for (int frames : {0, 60}) {
        SCOPED_TRACE(frames);
        nav().Build(GroundWithRoof());
        NavMeshAgent* a = Spawn({5, 6, 0});
        a->autoTraverseOffMeshLink = false;
        ASSERT_TRUE(a->SetDestination({15, 0, 0}));
        ASSERT_TRUE(RunUntil([&] { return a->isOnOffMeshLink(); }, 10));
        const NavMeshAgent::OffMeshLinkData link = a->currentOffMeshLinkData();
        ASSERT_TRUE(link.valid);

        const Vector3 goal(15, 0, 8);
        ASSERT_TRUE(a->SetDestination(goal));
        // The new destination is reported at once, though the agent cannot act on it until the
        // link is completed.
        EXPECT_EQ(a->destination(), goal);
        Frames(frames);
        EXPECT_TRUE(a->isOnOffMeshLink());
        // The link keeps its data while held: the new goal must neither swap it for another nor
        // let the agent walk away from it.
        EXPECT_EQ(a->currentOffMeshLinkData().endPos, link.endPos);
        EXPECT_NEAR(a->transform().position().y, link.startPos.y, 0.3f) << "still on the roof";
        EXPECT_LT(glm::length(a->transform().position() - link.startPos), 2.5f);

        a->CompleteOffMeshLink();
        EXPECT_FALSE(a->isOnOffMeshLink());
        // Completing lands the agent at the end of the link it was held at, and only from there
        // does it head for the new goal.
        EXPECT_LT(glm::length(a->transform().position() - link.endPos), 0.3f);
        EXPECT_TRUE(
            RunUntil([&] { return glm::length(a->transform().position() - goal) < 0.5f; }, 10));
        Destroy(&a->gameObject());
        Frames(1);
    }
}

TEST_F(NavAgentTest, AgentSentOverALinkBesideItIsHeldBeforeItsFirstStep) {
    nav().Build(GroundWithRoof());
    std::vector<NavMeshLink> links;
    NavMesh::GetLinks(links);
    // The drop from the roof's +x edge at z = 0 (the roof spans x 0..10, z -5..5).
    auto drop = std::find_if(links.begin(), links.end(), [](const NavMeshLink& l) {
        // Starting above y = 5 and beyond x = 9 means the +x edge of the roof, ending beyond x =
        // 10 means the ground past it, and the limit on z keeps away from the corners.
        return l.start.y > 5 && l.start.x > 9 && l.end.x > 10 && std::abs(l.start.z) < 3;
    });
    ASSERT_NE(drop, links.end());
    // Inside the crowd's trigger radius (2.25 radii) of the link's start.
    NavMeshAgent* a = Spawn(drop->start - Vector3(0.4f, 0, 0));
    ASSERT_LT(glm::length(a->transform().position() - drop->start), 2.25f * a->radius);
    a->autoTraverseOffMeshLink = false;
    const Vector3 goal = drop->end + Vector3(3, 0, 0);
    ASSERT_TRUE(a->SetDestination(goal));
    // A single frame has to be enough; a hold that came later would let the agent step toward the
    // edge first.
    Frames(1);
    EXPECT_TRUE(a->isOnOffMeshLink());
    ASSERT_TRUE(a->currentOffMeshLinkData().valid);
    // The agent must be held at the drop picked above and not at a neighbouring one, so the
    // landing points are compared.
    EXPECT_LT(glm::length(a->currentOffMeshLinkData().endPos - drop->end), 0.3f);
    Frames(60);
    EXPECT_TRUE(a->isOnOffMeshLink());
    EXPECT_NEAR(a->transform().position().y, drop->start.y, 0.3f) << "still on the roof";

    a->CompleteOffMeshLink();
    EXPECT_TRUE(RunUntil([&] { return glm::length(a->transform().position() - goal) < 0.5f; }, 10));
}

TEST_F(NavAgentTest, WithAutoTraversalAgentDropsFromRoofAndArrives) {
    nav().Build(GroundWithRoof());
    NavMeshAgent* a = Spawn({5, 6, 0});
    const Vector3 goal(15, 0, 0);
    ASSERT_TRUE(a->SetDestination(goal));
    // Recorded during the run, because the agent is off the link again by the time it arrives.
    bool sawLink = false;
    EXPECT_TRUE(RunUntil(
        [&] {
            if (a->isOnOffMeshLink()) {
                sawLink = true;
                // The data must be valid on each frame the agent is seen on the link, not just on
                // the first.
                EXPECT_TRUE(a->currentOffMeshLinkData().valid);
            }
            return glm::length(a->transform().position() - goal) < 0.5f;
        },
        10));
    EXPECT_TRUE(sawLink);
    EXPECT_FALSE(a->isOnOffMeshLink());
}

TEST_F(NavAgentTest, SceneLoadBuildsMeshFromStaticCollidersThenLoadsItFromCache) {
    // The ground box is 1 high and centred at y = -0.5, so its top is at 0. The house stands on it
    // from y = 0 to 10, with x and z from -4 to 4.
    SceneManager::RegisterBuilder("Block", [](Scene& s) {
        GameObject* ground = s.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        GameObject* house = s.CreateObject("House");
        house->transform().SetPosition({0, 5, 0});
        house->AddComponent<BoxCollider>()->SetSize({8, 10, 8});
        GameObject* agent = s.CreateObject("Agent");
        agent->transform().SetPosition({0, 0.5f, -12});
        agent->AddComponent<NavMeshAgent>();
    });
    SceneManager::LoadScene("Block");
    // LoadScene only asks for the load; the scene and its mesh are there after this call.
    engine.ProcessLoads();
    ASSERT_TRUE(NavMesh::IsBuilt());
    EXPECT_FALSE(NavMesh::lastLoadedFromCache());
    NavMeshAgent* a = Find("Agent")->GetComponent<NavMeshAgent>();
    EXPECT_TRUE(a->isOnNavMesh());
    NavMeshHit hit;
    // The nearest wall is 4 units away, so a search of 2.5 finds no walkable ground.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 2.5f)) << "inside the house";
    ASSERT_TRUE(a->SetDestination({0, 0, 12}));
    EXPECT_TRUE(RunUntil(
        [&] { return glm::length(a->transform().position() - Vector3(0, 0, 12)) < 0.5f; }, 15));

    const uint64_t key = NavMesh::cacheKey();
    // Emptied so that the check below sees only what the second load writes.
    Log::Clear();
    SceneManager::LoadScene("Block");  // same geometry: the mesh stays
    engine.ProcessLoads();
    EXPECT_EQ(NavMesh::cacheKey(), key);
    EXPECT_FALSE(Log::Contains("NavMesh: cache"));
    // Drops the mesh in use but not the cached one, so the next load has to fetch it.
    nav().Clear();
    SceneManager::LoadScene("Block");  // no mesh: the cached one is loaded
    engine.ProcessLoads();
    EXPECT_TRUE(NavMesh::lastLoadedFromCache());
    // Looked up again because each load runs the builder, which creates a new Agent.
    EXPECT_TRUE(Find("Agent")->GetComponent<NavMeshAgent>()->isOnNavMesh());
}

}  // namespace
}  // namespace dash::test
