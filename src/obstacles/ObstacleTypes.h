#pragma once
// Makes the obstacle framework known to content: the base fields every obstacle kind shares, the
// barricade row, the all-lane piece and the platform and mug markers.
namespace game {

// Safe to call more than once: registering a name again replaces its entry.
void RegisterObstacleTypes();

}  // namespace game
