#pragma once
// Seedable random numbers. Whole-number ranges include both ends; float ranges are uniform.
#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x243F6A8885A308D3ull) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t NextU64();
    // A whole number from minInclusive to maxInclusive; the bounds may come in either order.
    int Range(int minInclusive, int maxInclusive);
    // A float uniform in [min, max).
    float Range(float min, float max);
    // A float uniform in [0, 1).
    float Value();

    // The game's one generator: seeded at start-up and again at every run start.
    static Random& Shared();

private:
    std::uint64_t m_State[4]{};
};

}  // namespace platform
