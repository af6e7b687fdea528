#pragma once
// Name hashes for animation parameters and shader globals: computed once per class, compared as ints.
#include <cstdint>
#include <string_view>

namespace platform {

constexpr std::uint32_t NameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a: tiny, constexpr, and good enough for a few hundred names
    for (char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

}  // namespace platform
