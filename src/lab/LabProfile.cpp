#include "lab/LabProfile.h"

#include <algorithm>

#include "profile/PlayerData.h"

namespace game {

void PrepareLabProfile(PlayerData& profile, int preset, const std::string& theme) {
    // The tutorial run is a lesson, not a run on the preset: every lab run is a real one.
    profile.tutorialStep1Done = true;
    profile.tutorialStep2Done = true;
    profile.tutorialStep3Done = true;
    profile.tutorialBonusGiven = true;
    profile.licenceAccepted = true;
    profile.hasChosenDifficulty = true;
    profile.difficulty = preset;
    if (theme.empty()) return;
    auto owned = std::find(profile.themes.begin(), profile.themes.end(), theme);
    if (owned == profile.themes.end()) {
        profile.AddTheme(theme);
        owned = profile.themes.end() - 1;
    }
    profile.usedTheme = static_cast<std::int32_t>(owned - profile.themes.begin());
}

}  // namespace game
