#pragma once
// Makes the catalogue types known to content: characters, icings, their property lists, the
// sprinkle coat and themes. Called once at start-up with the rest of the game's types.
namespace game {

// Safe to call more than once: registering a name again replaces its entry.
void RegisterCharacterTypes();

}  // namespace game
