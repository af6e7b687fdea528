#include "platform/physics/LayerMask.h"

#include <array>

namespace platform {
namespace {
// Layers 0-7 keep the engine's customary names so imported content reads as expected; 8-10 are
// the game's own.
constexpr std::array<std::string_view, LayerMask::kLayerCount> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
    "Collectable", "Obstacle", "Powerup",
};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return kNames[static_cast<std::size_t>(layer)];
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

}  // namespace platform
