#pragma once
// Everything content can name: the engine's types, then the game's, registered once at start-up
// (explicit calls: registrations in static initialisers would be dropped by the linker).
namespace game {
void RegisterGameTypes();
}
