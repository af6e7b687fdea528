/*
 * Generates repeatable random numbers: Seed expands one 64-bit number into four state words, and
 * NextU64 advances them. The Range and Value methods draw from NextU64, so each call shifts the
 * sequence for later callers of the same generator.
 */
#include "platform/Random.h"

#include <utility>

namespace platform {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// `k` must be 1 to 63; 0 would shift by 64, which is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances `seed` each time, so the four words differ and cannot all be zero, a state
    // xoshiro never leaves.
    for (auto& s : m_State) s = SplitMix(seed);
}

std::uint64_t Random::NextU64() {  // xoshiro256**
    const std::uint64_t result = Rotl(m_State[1] * 5, 7) * 9;
    const std::uint64_t t = m_State[1] << 17;
    m_State[2] ^= m_State[0];
    m_State[3] ^= m_State[1];
    m_State[1] ^= m_State[2];
    m_State[0] ^= m_State[3];
    m_State[2] ^= t;
    m_State[3] = Rotl(m_State[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxInclusive) {
    if (minInclusive > maxInclusive) std::swap(minInclusive, maxInclusive);
    // Widened first, since the full int range holds 2^32 values. For 1 to 6 the span is 6.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxInclusive) - minInclusive) + 1;
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t r;
    do {
        r = NextU64();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

// Keeps the top 24 bits, which a float holds exactly; dividing by 2^24 stays below 1.
float Random::Value() { return static_cast<float>(NextU64() >> 40) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Random& Random::Shared() {
    static Random shared;
    return shared;
}

}  // namespace platform
