// The waypoint index marks the waypoints near a point exactly as a scan of the
// list finds them, hands them out in list order, and follows a list that is
// replaced, resized or forgotten.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "game/world/WaypointIndex.h"

namespace dash {
namespace {

std::vector<size_t> Scan(const std::vector<Vector3>& list, const Vector3& center, float radius) {
    std::vector<size_t> out;
    for (size_t i = 0; i < list.size(); ++i)
        if (SqrMagnitude(list[i] - center) < radius * radius) out.push_back(i);
    return out;
}

/// What the index marks, taken one by one in list order (a fresh marking for each).
std::vector<size_t> Marked(WaypointIndex& index, const std::vector<Vector3>& list,
                           const Vector3& center, float radius) {
    int count = 0;
    EXPECT_TRUE(index.MarkNear(list, center, radius, count));
    std::vector<size_t> out;
    for (int n = 0; n < count; ++n) {
        if (n > 0) index.MarkNear(list, center, radius, count);
        out.push_back(index.TakeMarked(n));
    }
    return out;
}

/// A city-sized spread of waypoints.
std::vector<Vector3> Spread(uint32_t seed, int count) {
    auto next = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * ((seed >> 8) * (1.0f / 16777216.0f));
    };
    std::vector<Vector3> list;
    for (int i = 0; i < count; ++i) list.push_back({next(-150, 150), next(0, 20), next(-150, 150)});
    return list;
}

TEST(WaypointIndexTest, MarksWhatAScanFindsAndHandsItOutInListOrder) {
    WaypointIndex index;
    const std::vector<Vector3> list = Spread(7, 600);
    struct Query {
        Vector3 center;
        float radius;
    };
    const Query queries[] = {
        {{0, 5, 0}, 40},     {{-150, 0, -150}, 40},  // a corner of the spread
        {{140, 0, 0}, 40},   {{0, 0, 0}, 8},         // the radius of one cell
        {{0, 0, 0}, 500},                            // every waypoint
        {{400, 0, 400}, 40}, {{0, 0, 0}, -40},       // a negative radius squares too
        {{0, 1000, 0}, 40},                          // far above: none
    };
    for (const Query& q : queries)
        EXPECT_EQ(Marked(index, list, q.center, q.radius), Scan(list, q.center, q.radius))
            << q.center.x << ", " << q.center.z << " r " << q.radius;
    // Waypoints right at the threshold, on every side.
    for (size_t i = 0; i < 40; ++i)
        for (const Vector3& side :
             {Vector3(40, 0, 0), Vector3(0, 0, -40), Vector3(-28.3f, 0, 28.3f)})
            EXPECT_EQ(Marked(index, list, list[i] + side, 40), Scan(list, list[i] + side, 40));
}

TEST(WaypointIndexTest, FollowsAListReplacedResizedOrForgotten) {
    WaypointIndex index;
    std::vector<Vector3> list = Spread(11, 300);
    int count = 0;
    ASSERT_TRUE(index.MarkNear(list, {0, 0, 0}, 30, count));
    index.TakeMarked(0);
    list = {{5, 0, 0}, {100, 0, 0}, {0, 0, 5}};  // replaced
    EXPECT_EQ(Marked(index, list, {0, 0, 0}, 10), (std::vector<size_t>{0, 2}));
    list.push_back({-3, 0, 0});  // resized
    EXPECT_EQ(Marked(index, list, {0, 0, 0}, 10), (std::vector<size_t>{0, 2, 3}));
    list[1] = {1, 0, 1};  // changed in place: seen once forgotten
    index.Forget();
    EXPECT_EQ(Marked(index, list, {0, 0, 0}, 10), (std::vector<size_t>{0, 1, 2, 3}));
    list.clear();
    EXPECT_FALSE(index.MarkNear(list, {0, 0, 0}, 10, count));
}

TEST(WaypointIndexTest, LeavesWhatItCannotBinToTheCallersScan) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    WaypointIndex index;
    int count = -1;
    std::vector<Vector3> list = Spread(3, 100);
    EXPECT_FALSE(index.MarkNear(list, {nan, 0, 0}, 40, count));
    EXPECT_FALSE(index.MarkNear(list, {0, 0, 0}, nan, count));
    EXPECT_FALSE(index.MarkNear(list, {0, 0, inf}, 40, count));
    list.push_back({nan, 0, 0});
    EXPECT_FALSE(index.MarkNear(list, {0, 0, 0}, 40, count));
    list.back() = {3e7f, 0, 0};
    index.Forget();
    EXPECT_FALSE(index.MarkNear(list, {0, 0, 0}, 40, count));
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace dash
