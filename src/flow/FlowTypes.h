#pragma once
// The game flow's content types: the game manager, the states, the quick run and the autoplay bot.
namespace game {

void RegisterFlowTypes();

}  // namespace game
