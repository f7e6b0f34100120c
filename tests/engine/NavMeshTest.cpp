// Navmesh build, queries, links and the cache, fed with triangles directly.
#include <gtest/gtest.h>

#include <fstream>

#include "NavTestGeometry.h"
#include "ScopedEnvironment.h"
#include "engine/core/Application.h"
#include "engine/nav/NavMesh.h"

namespace dash::test {
namespace {

// Ground 40 x 40 around the origin with a 10-high building in the middle.
NavMeshInput GroundWithBuilding(float height = 10) {
    // With the default height the roof lies at y 10. Another height changes nothing but the box,
    // which is how the cache key tests get two inputs that differ in a single number.
    NavMeshInput in;
    AddGround(in, -20, -20, 20, 20);
    AddBox(in, {-4, 0, -4}, {4, height, 4});
    return in;
}

// Height is ignored, so a point on the roof counts as inside too. The comparison is strict: a
// point exactly on a wall, such as x = 4, is outside.
bool InsideFootprint(const Vector3& p) {
    return std::abs(p.x) < 4 && std::abs(p.z) < 4;
}

TEST_F(NavTest, PathAroundBuildingGoesAroundNeverThrough) {
    nav().Build(GroundWithBuilding());
    ASSERT_TRUE(NavMesh::IsBuilt());
    std::vector<Vector3> corners;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -12}, {0, 0, 12}, corners));
    // The straight line at x = 0 runs through the building, so a valid path needs at least one
    // bend between its two ends.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(glm::length(corners.front() - Vector3(0, 0, -12)), 0, 0.3f);
    EXPECT_NEAR(glm::length(corners.back() - Vector3(0, 0, 12)), 0, 0.3f);
    for (size_t i = 1; i < corners.size(); ++i)
        for (int k = 0; k <= 20; ++k) {
            // 21 samples with both ends included: a segment 20 long is checked once per unit.
            // Corners alone would not show a segment that cuts through the building.
            Vector3 p = glm::mix(corners[i - 1], corners[i], k / 20.0f);
            EXPECT_FALSE(InsideFootprint(p)) << "segment " << i << " at " << p.x << "," << p.z;
            // Staying near y 0 rules out a route over the roof.
            EXPECT_NEAR(p.y, 0, 0.3f);
        }
}

TEST_F(NavTest, QueriesAnswerNothingWithoutMesh) {
    NavMeshHit hit;
    std::vector<Vector3> corners;
    // These queries must come before the first Build, while there is no mesh to ask.
    EXPECT_FALSE(NavMesh::IsBuilt());
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5));
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, corners));
    nav().Build(NavMeshInput{});  // no triangles: still no mesh
    EXPECT_FALSE(NavMesh::IsBuilt());
}

TEST_F(NavTest, SamplePositionFindsNearestMeshPointWithinDistance) {
    nav().Build(GroundWithBuilding());
    // `expected` is read only where `hit` is true. The source inside the building is the telling
    // one: the ground is 1 below it and within 2.5, while the walls are 4 away and the roof 9
    // above, so a miss means that the ground under the box is not part of the mesh.
    struct Case {
        Vector3 source;
        float maxDistance;
        bool hit;
        Vector3 expected;
    } cases[] = {
        {{10, 1, 10}, 2, true, {10, 0, 10}},     // above the ground
        {{10, 0, 10}, 0.5f, true, {10, 0, 10}},  // on it
        {{10, 3, 10}, 2, false, {}},             // too high above
        {{30, 0, 30}, 2, false, {}},             // beside the map
        {{0, 1, 0}, 2.5f, false, {}},            // inside the building
        {{0, 11, 0}, 2, true, {0, 10, 0}},       // above the roof
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.source, hit, c.maxDistance), c.hit)
            << c.source.x << "," << c.source.y << "," << c.source.z;
        // The flag in the result has to agree with the return value on a miss as well.
        EXPECT_EQ(hit.hit, c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(glm::length(hit.position - c.expected), 0, 0.25f);
        // Far tighter than the check before it, because the distance is compared with the position
        // actually returned. Only that position may be off by the mesh's coarseness.
        EXPECT_NEAR(hit.distance, glm::length(hit.position - c.source), 1e-4f);
    }
}

TEST_F(NavTest, GroundInsideClosedBoxIsNotWalkable) {
    for (float half : {1.5f, 10.0f}) {  // smaller and larger than the minimum region
        NavMeshInput in;
        AddGround(in, -30, -30, 30, 30);
        AddBox(in, {-half, 0, -half}, {half, 3, half});
        nav().Build(in);
        Vector3 out;
        // The extents stay 0.2 below the half size (1.3 for the small box, 9.8 for the large) and
        // reach 1 in height, so neither the ground outside the walls nor the roof at y 3 can be
        // the answer.
        EXPECT_FALSE(NavMesh::FindNearestPoint({0, 0, 0}, {half - 0.2f, 1, half - 0.2f}, out))
            << "box half size " << half << " found " << out.x << "," << out.y << "," << out.z;
        // The counterpart: 3 units outside the wall the same ground must still be there, so a mesh
        // that lost all its ground would not pass.
        EXPECT_TRUE(NavMesh::FindNearestPoint({half + 3, 0, 0}, {1, 1, 1}, out));
    }
}

TEST_F(NavTest, GroundUnderBridgeStaysWalkable) {
    NavMeshInput in;
    AddGround(in, -20, -20, 20, 20);
    // The slab crosses the whole ground in z with its underside at y 4. Unlike a box standing on
    // the ground, it encloses nothing.
    AddBox(in, {-6, 4, -20}, {6, 4.5f, 20});  // a slab on no pillars, open below
    nav().Build(in);
    Vector3 out;
    // A height extent of 1 keeps the slab's top at y 4.5 out of reach. The assertion is fatal
    // because `out` is read next.
    ASSERT_TRUE(NavMesh::FindNearestPoint({0, 0, 0}, {0.5f, 1, 0.5f}, out));
    EXPECT_NEAR(out.y, 0, 0.25f);
}

TEST_F(NavTest, LinksDropFromHighRoofAndJoinLowRoofBothWays) {
    NavMeshInput in;
    AddGround(in, -30, -30, 30, 30);
    AddBox(in, {-20, 0, -5}, {-10, 12, 5});  // high: a drop only
    AddBox(in, {10, 0, -5}, {20, 2.5f, 5});  // low: jumped onto
    nav().Build(in);
    std::vector<NavMeshLink> links;
    NavMesh::GetLinks(links);
    EXPECT_EQ(NavMesh::linkCount(), static_cast<int>(links.size()));
    int drops = 0, jumps = 0;
    for (const NavMeshLink& l : links) {
        // A link starts at its higher end, even when it can be used both ways. The height checks
        // below rely on this order.
        EXPECT_GT(l.start.y, l.end.y + 0.4f);
        // The y part is set to zero, so this bounds only the horizontal gap; a drop of 12 would
        // exceed 2.5 by itself.
        EXPECT_LT(glm::length(Vector3(l.end.x - l.start.x, 0, l.end.z - l.start.z)), 2.5f);
        // The start height tells which roof a link belongs to: about 12 is the drop, about 2.5 the
        // jump. Whatever matches neither is a failure, which also catches links between the roofs.
        if (std::abs(l.start.y - 12) < 0.3f && std::abs(l.end.y) < 0.3f) {
            EXPECT_FALSE(l.bidirectional);
            ++drops;
        } else if (std::abs(l.start.y - 2.5f) < 0.3f && std::abs(l.end.y) < 0.3f) {
            EXPECT_TRUE(l.bidirectional);
            ++jumps;
        } else {
            ADD_FAILURE() << "unexpected link from y " << l.start.y << " to " << l.end.y;
        }
    }
    EXPECT_GE(drops, 2);  // at least two sides of each roof
    EXPECT_GE(jumps, 2);
    // The two roofs have 80 units of edge together, so this allows on average one link for every 2
    // units.
    EXPECT_LE(links.size(), 40u);

    std::vector<Vector3> path;
    // Vertical walls part the roofs from the ground, so these paths exist only through links. The
    // last one must fail because the high roof's links lead down only.
    EXPECT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {15, 2.5f, 0}, path)) << "onto the low roof";
    EXPECT_TRUE(NavMesh::CalculatePath({15, 2.5f, 0}, {0, 0, 0}, path)) << "off the low roof";
    EXPECT_TRUE(NavMesh::CalculatePath({-15, 12, 0}, {0, 0, 0}, path)) << "off the high roof";
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {-15, 12, 0}, path)) << "onto the high roof";
}

TEST_F(NavTest, SecondBuildLoadsFromCache) {
    NavMeshInput in = GroundWithBuilding();
    nav().Build(in, "city");
    EXPECT_FALSE(NavMesh::lastLoadedFromCache());
    EXPECT_TRUE(Log::Contains("NavMesh: cache"));
    EXPECT_TRUE(std::filesystem::exists(cacheDir / "city.navmesh"));
    const int polygons = NavMesh::polygonCount(), links = NavMesh::linkCount();
    const uint64_t key = NavMesh::cacheKey();
    // Without these two checks the comparisons after the second build could pass as 0 equal to 0.
    ASSERT_GT(polygons, 0);
    ASSERT_GT(links, 0);
    // Cleared so that the search for "rebuilt" sees the second build alone.
    Log::Clear();
    nav().Build(in, "city");
    EXPECT_TRUE(NavMesh::lastLoadedFromCache());
    EXPECT_FALSE(Log::Contains("rebuilt"));
    EXPECT_EQ(NavMesh::polygonCount(), polygons);
    EXPECT_EQ(NavMesh::linkCount(), links);
    EXPECT_EQ(NavMesh::cacheKey(), key);
    // Matching counts do not show that the loaded mesh can be queried, so a path is asked of it
    // too.
    std::vector<Vector3> corners;
    EXPECT_TRUE(NavMesh::CalculatePath({0, 0, -12}, {0, 0, 12}, corners));
}

TEST_F(NavTest, DamagedCacheFileIsRebuiltWithLogLine) {
    NavMeshInput in = GroundWithBuilding();
    nav().Build(in, "city");
    const std::filesystem::path file = cacheDir / "city.navmesh";
    // The size of an intact file. It places the damage below and is what each rebuild has to
    // arrive at again.
    const auto size = std::filesystem::file_size(file);
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* reason;
    } cases[] = {
        {"truncated", [&] { std::filesystem::resize_file(file, size / 2); }, "truncated"},
        {"header only", [&] { std::filesystem::resize_file(file, 10); }, "truncated"},
        {"flipped byte",
         [&] {
             // Opening for both reading and writing keeps the contents; with `out` alone the file
             // would be emptied first. The stream closes at the end of the lambda, before the next
             // build reads the file.
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(size - 100));
             f.put('\x5a');
         },
         "checksum"},
        {"foreign file",
         [&] {
             // The text has 57 characters, more than the 40-byte header, so it is refused for its
             // content and not for being too short.
             std::ofstream(file) << "this is not a navmesh file, only words that fill a header";
         },
         "not a navmesh"},
        // The u32 after the 8-byte magic; the rest is intact. (A newer version is
        // left alone: NavMeshCacheTest.)
        {"an older version",
         [&] {
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(8);
             const uint32_t version = 0;
             f.write(reinterpret_cast<const char*>(&version), sizeof version);
         },
         "version 0"},
    };
    for (const Case& c : cases) {
        nav().Build(in, "city");  // restores a good file
        ASSERT_EQ(std::filesystem::file_size(file), size);
        c.damage();
        // Cleared after the damage, so the reason looked for below can only come from the build
        // that met the damaged file.
        Log::Clear();
        nav().Build(in, "city");
        EXPECT_FALSE(NavMesh::lastLoadedFromCache()) << c.name;
        EXPECT_TRUE(Log::Contains("rebuilt")) << c.name;
        EXPECT_TRUE(Log::Contains(c.reason)) << c.name << ": " << Log::Lines().back();
        EXPECT_TRUE(NavMesh::IsBuilt());
        EXPECT_EQ(std::filesystem::file_size(file), size) << c.name << " rewritten";
    }
}

TEST_F(NavTest, ChangedGeometryChangesKeyAndRebuilds) {
    NavMeshBuildSettings settings;
    NavMeshInput a = GroundWithBuilding(10), b = GroundWithBuilding(11);
    // Two inputs made separately from equal triangles must share a key, or a cache from an earlier
    // run could not be matched.
    EXPECT_EQ(NavMesh::ComputeKey(a, settings),
              NavMesh::ComputeKey(GroundWithBuilding(10), settings));
    EXPECT_NE(NavMesh::ComputeKey(a, settings), NavMesh::ComputeKey(b, settings));
    NavMeshBuildSettings wider = settings;
    wider.agentRadius = 0.6f;
    EXPECT_NE(NavMesh::ComputeKey(a, settings), NavMesh::ComputeKey(a, wider));

    nav().Build(a, "city");
    Log::Clear();
    // The same cache name on purpose: this build finds the file written for height 10, whose key
    // does not fit height 11.
    nav().Build(b, "city");
    EXPECT_FALSE(NavMesh::lastLoadedFromCache());
    EXPECT_TRUE(Log::Contains("stale"));
    EXPECT_EQ(NavMesh::cacheKey(), NavMesh::ComputeKey(b, settings));
}

TEST_F(NavTest, UnwritableCacheDirectoryBuildsInMemoryAndLogsOnce) {
    // Nothing can be created under /proc, not even by root, so this holds whatever user runs the
    // test.
    nav().SetCacheDirectory("/proc/dash-no-such-dir");
    nav().Build(GroundWithBuilding());
    nav().Build(GroundWithBuilding());
    EXPECT_TRUE(NavMesh::IsBuilt());
    EXPECT_FALSE(NavMesh::lastLoadedFromCache());
    // The log is not cleared between the two builds, so the count covers both: the second must
    // stay silent.
    EXPECT_EQ(std::count_if(Log::Lines().begin(), Log::Lines().end(),
                            [](const std::string& l) { return l.find("in memory") != l.npos; }),
              1);
}

TEST_F(NavTest, CacheDirectoryIsReadWithoutTouchingTheDisk) {
    EXPECT_EQ(nav().cacheDirectory(), "");
    EXPECT_FALSE(std::filesystem::exists(cacheDir)) << "reading the directory created it";
    // Choosing and creating the directory happens here, not in the getter, which answers with an
    // empty string until then.
    EXPECT_EQ(nav().PrepareCacheDirectory(), cacheDir.string());
    EXPECT_TRUE(std::filesystem::is_directory(cacheDir));
    EXPECT_TRUE(std::filesystem::is_empty(cacheDir)) << "the probe file is left behind";
    EXPECT_EQ(nav().cacheDirectory(), cacheDir.string());

    nav().SetCacheDirectory("/proc/dash-no-such-dir");
    EXPECT_EQ(nav().cacheDirectory(), "") << "a new setting forgets the old choice";
    // A build makes the choice by itself, and with an unusable directory the answer stays empty.
    nav().Build(GroundWithBuilding());
    EXPECT_EQ(nav().cacheDirectory(), "");
}

TEST_F(NavTest, CacheDirectoryProbeNeverWritesThroughALinkPlantedThere) {
    // The cache directory may be a shared one ($DASH_CACHE_DIR): a link at the name a
    // probe with a fixed name would use points at a file that is not the probe's.
    namespace fs = std::filesystem;
    // Created ahead of the call, since the link has to be in place before the probe runs.
    fs::create_directories(cacheDir);
    const fs::path victim =
        cacheDir.parent_path() / ("dashnav-victim-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // link is followed.
    std::ofstream(victim) << "kept";
    fs::create_symlink(victim, cacheDir / (".probe" + std::to_string(::getpid())));
    EXPECT_EQ(nav().PrepareCacheDirectory(), cacheDir.string());
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    fs::remove(victim);
}

TEST_F(NavTest, DefaultCacheDirectoryIsTheApplicationsCacheFolder) {
    // The folder name is shared by the whole process, so it is kept as a copy and put back below.
    std::string folder = Application::storageFolderName();
    ScopedEnvironment env;
    env.Set("DASH_CACHE_DIR", nullptr);
    env.Set("XDG_CACHE_HOME", cacheDir.c_str());
    Application::SetStorageFolderName("NavGame");
    // An empty setting asks for the default directory, which is then derived from the environment
    // and the folder name.
    nav().SetCacheDirectory("");
    nav().Build(GroundWithBuilding(), "city");
    // Restored before the checks: the build has already chosen its directory, and a later change
    // of the name does not move it.
    Application::SetStorageFolderName(folder);
    EXPECT_EQ(nav().cacheDirectory(), (cacheDir / "NavGame").string());
    EXPECT_TRUE(std::filesystem::exists(cacheDir / "NavGame" / "city.navmesh"));
}

}  // namespace
}  // namespace dash::test
