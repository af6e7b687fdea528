#pragma once
// A screen of the game scene (menu, run, game over). The game manager keeps the states on a stack,
// ticks the top one and moves between them by name.
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"

namespace game {

class GameManager;

class AState : public platform::Component {
public:
    // Set by the manager when it registers the state.
    platform::Ref<GameManager> manager;

    // `from` is the state that was on top before; null when the stack was empty.
    virtual void Enter(AState* from) = 0;
    // `to` is the state about to be entered.
    virtual void Exit(AState* to) = 0;
    // Once per frame while the state is on top.
    virtual void Tick() = 0;
    // The name the state is registered and switched to under; unique within one manager.
    virtual std::string GetName() const = 0;
};

}  // namespace game
