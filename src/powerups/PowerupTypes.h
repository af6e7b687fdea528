#pragma once
namespace game {
// The power-up kinds and their catalogue, for content.
void RegisterPowerupTypes();
}  // namespace game
