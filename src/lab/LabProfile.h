#pragma once
// The profile every lab run starts from: a new player's, past the tutorials and the difficulty
// question, on the preset and theme under study. Each run gets its own copy in its own folder,
// so no run learns from another (missions, records, unlocked achievements).
#include <string>

namespace game {

class PlayerData;

// Sets the preset and, when `theme` is not empty, adds the theme to the owned ones and selects it.
void PrepareLabProfile(PlayerData& profile, int preset, const std::string& theme);

}  // namespace game
