#pragma once
// The content types of the music and the settings popup.
namespace game {

void RegisterSettingsTypes();

}  // namespace game
