#pragma once
// Registers the obstacles that move on their own: the missile and the two patrolling kinds.
namespace game {

void RegisterMovingTypes();

}  // namespace game
