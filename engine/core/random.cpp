#include "engine/core/random.h"

namespace engine {

namespace {
// xoshiro256** seeded through splitmix64: small, fast and identical everywhere.
struct Generator {
    uint64_t s[4];

    explicit Generator(uint64_t seed) { Reseed(seed); }

    void Reseed(uint64_t seed) {
        for (auto& word : s) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    uint64_t Next() {
        const uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Generator& Gen() {
    static Generator gen(Random::StartSeed);
    return gen;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    Gen().Reseed(seed);
}

uint64_t Random::NextBits() {
    return Gen().Next();
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) {
        return lo;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Multiply-shift maps 32 random bits onto the span without modulo bias worth noticing.
    const uint64_t r = (Gen().Next() >> 32) * span >> 32;
    return static_cast<int>(lo + static_cast<int64_t>(r));
}

float Random::Value() {
    // 24 bits give every float in [0, 1] on an even grid, with 1 itself reachable.
    const uint32_t bits = static_cast<uint32_t>(Gen().Next() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float lo, float hi) {
    return lo + (hi - lo) * Value();
}

}  // namespace engine
