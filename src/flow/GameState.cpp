#include "flow/GameState.h"

namespace game {

// The run itself (countdown, track, revive, game over) is driven from here once the run
// controller exists; until then entering the state starts nothing, so the machine can be built
// and exercised on its own.
void GameState::Enter(AState*) {}
void GameState::Exit(AState*) {}
void GameState::Tick() {}
void GameState::QuitToLoadout() {}

}  // namespace game
