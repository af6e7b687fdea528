#pragma once
// Content registration of the run's character pieces: the controller, the collision body and its
// records, the hazard marker, and the animation-state behaviours the character graphs name.

namespace game {

void RegisterCharacterRunTypes();

}  // namespace game
