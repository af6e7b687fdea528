#pragma once
// The running game: the screen on top of the stack while the donut rolls.
#include <string>

#include "flow/AState.h"

namespace game {

class GameState : public AState {
public:
    static constexpr const char* k_Name = "Game";

    void Enter(AState* from) override;
    void Exit(AState* to) override;
    void Tick() override;
    std::string GetName() const override { return k_Name; }

    // Leaves the run for the menu without the revive offer or the game-over screen (the run
    // modifiers that end a run themselves call it).
    void QuitToLoadout();
};

}  // namespace game
