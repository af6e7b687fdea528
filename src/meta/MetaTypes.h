#pragma once
// The content types of the screens after a run: the game-over state, the mission popup and its
// slots, and the local high-score tables.
namespace game {

void RegisterMetaTypes();

}  // namespace game
