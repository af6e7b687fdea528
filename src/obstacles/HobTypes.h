#pragma once
// Registers the kitchen hazards and props (hobs, bumpers, falling and fired items, look variants).
namespace game {

void RegisterHobTypes();

}  // namespace game
