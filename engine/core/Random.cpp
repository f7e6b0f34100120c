/*
 * Draws every number from one shared engine, so the same seed and order of calls repeat the same
 * results.
 */
#include "engine/core/Random.h"

namespace dash {

void Random::Seed(uint64_t seed) {
    engine_.seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns without a draw, so the engine does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends: Range(0, 3) asks for 0 to 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(engine_);
}

float Random::value() {
    // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly.
    constexpr uint64_t kMax = (1u << 24) - 1;
    return static_cast<float>(static_cast<double>(engine_() >> 40) / static_cast<double>(kMax));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace dash
