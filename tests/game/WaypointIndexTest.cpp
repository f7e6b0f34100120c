// The waypoint index answers "which waypoints lie near here" exactly as a scan
// of the list does, in list order, and follows the list when it is changed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/world/WaypointIndex.h"

namespace dash {
namespace {

std::vector<Vector3> Scan(const std::vector<Vector3>& list, const Vector3& center, float radius) {
    std::vector<Vector3> out;
    for (const Vector3& w : list)
        if (SqrMagnitude(w - center) < radius * radius) out.push_back(w);
    return out;
}

/// A city-like spread of waypoints: a grid walk with small offsets, as the cloud makes.
std::vector<Vector3> Spread(uint32_t seed, int count) {
    auto next = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * ((seed >> 8) * (1.0f / 16777216.0f));
    };
    std::vector<Vector3> list;
    for (int i = 0; i < count; ++i) list.push_back({next(-150, 150), next(0, 20), next(-150, 150)});
    return list;
}

TEST(WaypointIndexTest, AnswersAsAScanDoesInListOrder) {
    WaypointIndex index;
    const std::vector<Vector3> list = Spread(7, 5000);
    struct Query {
        Vector3 center;
        float radius;
    };
    const Query queries[] = {
        {{0, 5, 0}, 40},           {{-150, 0, -150}, 40},  // a corner of the spread
        {{140, 0, 0}, 40},         {{0, 0, 0}, 8},         // radius of one cell
        {{3.99f, 0, 4.01f}, 0.5f}, {{0, 0, 0}, 500},       // every waypoint
        {{400, 0, 400}, 40},       {{0, 0, 0}, -40},       // a negative radius squares too
        {{0, 1000, 0}, 40},                                // far above: no one
    };
    for (const Query& q : queries) {
        std::vector<Vector3> got;
        ASSERT_TRUE(index.CollectNear(list, q.center, q.radius, got));
        EXPECT_EQ(got, Scan(list, q.center, q.radius))
            << q.center.x << ", " << q.center.z << " r " << q.radius;
    }
    // Points right at the threshold, in and out of it, on every side.
    for (const Vector3& w : std::vector<Vector3>(list.begin(), list.begin() + 200)) {
        std::vector<Vector3> got;
        const Vector3 center = w + Vector3(40, 0, 0);
        ASSERT_TRUE(index.CollectNear(list, center, 40, got));
        EXPECT_EQ(got, Scan(list, center, 40));
    }
}

TEST(WaypointIndexTest, FollowsAListChangedInPlaceOrReplaced) {
    WaypointIndex index;
    std::vector<Vector3> list = Spread(11, 3000);
    std::vector<Vector3> got;
    ASSERT_TRUE(index.CollectNear(list, {0, 0, 0}, 30, got));
    // An entry far away moved next to the centre, in place: same size, same storage.
    list[2999] = {1, 0, 1};
    list[5] = {-1, 0, -1};
    got.clear();
    ASSERT_TRUE(index.CollectNear(list, {0, 0, 0}, 30, got));
    EXPECT_EQ(got, Scan(list, {0, 0, 0}, 30));
    list = {{5, 0, 0}, {100, 0, 0}, {0, 0, 5}};
    got.clear();
    ASSERT_TRUE(index.CollectNear(list, {0, 0, 0}, 10, got));
    EXPECT_EQ(got, (std::vector<Vector3>{{5, 0, 0}, {0, 0, 5}}));
    list.clear();
    got.clear();
    EXPECT_FALSE(index.CollectNear(list, {0, 0, 0}, 10, got));
    EXPECT_TRUE(got.empty());
}

TEST(WaypointIndexTest, LeavesWhatItCannotBinToTheCallersScan) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    WaypointIndex index;
    std::vector<Vector3> got;
    const std::vector<Vector3> list = Spread(3, 100);
    EXPECT_FALSE(index.CollectNear(list, {nan, 0, 0}, 40, got));
    EXPECT_FALSE(index.CollectNear(list, {0, 0, 0}, nan, got));
    EXPECT_FALSE(index.CollectNear(list, {0, 0, inf}, 40, got));
    std::vector<Vector3> odd = list;
    odd.push_back({nan, 0, 0});
    EXPECT_FALSE(index.CollectNear(odd, {0, 0, 0}, 40, got));
    odd.back() = {3e7f, 0, 0};
    EXPECT_FALSE(index.CollectNear(odd, {0, 0, 0}, 40, got));
    EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace dash
