/*
 * Draws from the seeded generator and checks its limits: integers stop short of the upper bound,
 * floats stay within both bounds, and the same seed repeats the same draw.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace dash {
namespace {

TEST(RandomTest, IntegerRangeExcludesTheUpperBoundAndFloatRangeStaysInside) {
    Engine engine;
    Random::Seed(7);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        // Over 2000 draws from three values, missing 0 altogether is practically impossible.
        sawLow |= v == 0;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::Range(5, 5), 5);  // empty range: the lower bound
    Random::Seed(99);
    int a = Random::Range(0, 1000000);
    Random::Seed(99);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

}  // namespace
}  // namespace dash
