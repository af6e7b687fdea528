#pragma once
// Save-file tools for the command line: show a profile as JSON and check a file the way the game
// would read it, without writing anything.
#include <cstdint>
#include <span>
#include <string>

#include "profile/PlayerData.h"

namespace game {

// Every saved field, in the order of the file. Power-up kinds and mission kinds appear by name.
std::string ProfileToJson(const PlayerData& profile);
// The same, led by the version of the file the profile was read from.
std::string ProfileToJson(const PlayerData& profile, std::int32_t fileVersion);

// True when the game would load these bytes as the profile. Otherwise `reason` says why (a file
// of version 5 or lower is replaced rather than read, so it does not pass either). On success
// `reason` lists what the game would pass over, or is empty. Needs the mission kinds registered.
bool CheckSaveBytes(std::span<const std::uint8_t> bytes, std::string& reason);

}  // namespace game
