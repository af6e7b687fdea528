#pragma once
// Everything the game plugs in at start-up, by explicit calls (registrations in static initialisers
// would be dropped by the linker): the types content can name, the engine's then the game's, and
// the hooks the profile calls back into the game through.
namespace game {

// The content types and the profile hooks; idempotent.
void RegisterGameTypes();

// The profile's hooks alone: the mission kinds, the catalogue loads that the first
// PlayerData::Create() starts, and the games-service reporter for the missions achievements.
// Idempotent; the save tools, which must touch no scene, register the mission kinds only.
void InstallProfileHooks();

}  // namespace game
