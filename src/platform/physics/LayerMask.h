#pragma once
// Names of the 32 physics layers (GameObject::layer) and the masks built from them. The table is
// fixed: content refers to layers by these names, the game by number.
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace platform {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kUI = 5;
    static constexpr int kCollectable = 8;
    static constexpr int kObstacle = 9;
    static constexpr int kPowerup = 10;

    // Every layer, and every layer but "Ignore Raycast" (what a ray cast sees by default).
    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);

    // The layer's number, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed or out-of-range layer.
    static std::string_view LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr std::uint32_t Bit(int layer) {
        return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u;
    }
};

}  // namespace platform
