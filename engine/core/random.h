#pragma once

#include <cstdint>

namespace engine {

/// The one shared, seedable random generator. Its sequence depends only on the seed (the same on every
/// platform and compiler), so a seeded run repeats exactly.
class Random {
public:
    /// The seed the generator starts with.
    static constexpr uint64_t StartSeed = 0x5EED;
    static void Seed(uint64_t seed);
    /// An integer in [lo, hi): the upper bound is excluded. Returns lo when hi <= lo.
    static int Range(int lo, int hi);
    /// A float in [lo, hi]: both ends included.
    static float Range(float lo, float hi);
    /// A float in [0, 1].
    static float Value();
    static uint64_t NextBits();
};

}  // namespace engine
