#pragma once
// The first run's state. It answers to the same name as the running game, so a scene holds one
// or the other; the quit report tells them apart by their exact class.
#include "flow/GameState.h"

namespace game {

class TutorialState : public GameState {};

}  // namespace game
