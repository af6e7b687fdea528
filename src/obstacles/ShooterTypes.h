#pragma once
// Registers the proximity-triggered shooters: the waking obstacle, the cannon, the turret, their
// projectiles and the turret's aim.
namespace game {

void RegisterShooterTypes();

}  // namespace game
