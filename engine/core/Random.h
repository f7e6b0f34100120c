// The one seedable random source of the game.
//
// Range(int a, int b) draws from [a, b) (b itself never; a when b <= a);
// Range(float a, float b) draws from [a, b], both bounds included.
#pragma once

#include <cstdint>
#include <random>

namespace dash {

class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1].
    static float value();

private:
    static inline std::mt19937_64 engine_{12345};
};

}  // namespace dash
