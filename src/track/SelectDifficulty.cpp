/*
 * Drives the difficulty panel from the preset table and the player profile. Start copies the run
 * controller's table, writes the row texts and marks the chosen row. A click then goes through
 * SwitchDifficulty, which changes the profile in memory and redraws the frames, and
 * ConfirmDifficulty pushes the choice to the run controller and saves it. The profile's index is
 * the one source of truth for the selection; the panel keeps no copy.
 */
#include "track/SelectDifficulty.h"

#include <algorithm>
#include <charconv>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "track/DifficultyEntry.h"
#include "track/TrackManager.h"

namespace game {

using platform::Log;

namespace {

// The shortest decimal form that reads back as the same value, never in exponent notation
// (75, 112.5): what a player expects to read on a row.
std::string Number(float value) {
    // A float in fixed notation needs at most about fifty characters, so 64 leaves room. to_chars
    // writes no terminating zero, which is why the string is built from the start and end
    // pointers.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return result.ec == std::errc{} ? std::string(buffer, result.ptr) : std::string("?");
}

PlayerData* Profile() {
    PlayerData* profile = PlayerData::instance();
    if (!profile) Log::Error("The difficulty panel needs the player profile, and there is none.");
    return profile;
}

}  // namespace

// The Speed line shows how fast the run accelerates, not its minimum or maximum speed. Factors of
// 125, 110 and 150 read as Obstacles 125%, Speed 110% and Score 150%.
std::string SelectDifficulty::ChallengesText(const Difficulty& d) {
    return "Obstacles: " + Number(d.difficultyObstacleSpawnPerc) + "% \n Speed: " + Number(d.speedIncrementMult) +
           "% \n Score: " + Number(d.scoreMult) + "% ";
}

std::string SelectDifficulty::BonusesText(const Difficulty& d) {
    // One factor drives both premium items and power-ups, so both lines show it.
    return "Sprinkles: " + Number(d.difficultySpawnsDistance) +
           "% \n Premium: " + Number(d.difficultyPickUpsSpawnMult) +
           "% \n PowerUps: " + Number(d.difficultyPickUpsSpawnMult) + "%";
}

void SelectDifficulty::Start() {
    // Left unset in the menu's own screen: the scene's run controller.
    if (!trackManager) trackManager = TrackManager::instance();
    // The presets set in content stay in use when there is no controller or it has no table. This
    // has to come before FillRows, which reads the copied list.
    if (TrackManager* tm = trackManager.get(); tm && tm->difficulties) difficulties = tm->difficulties->difficulties;
    FillRows();
    SwitchActiveBorder(0);
}

void SelectDifficulty::FillRows() {
    // Only as many rows are written as both lists can supply: five rows and three presets fill
    // three rows and leave the last two with the text they had.
    const std::size_t rows = std::min(difficultyEntries.size(), difficulties.size());
    if (difficultyEntries.size() != difficulties.size())
        Log::Warning(Log::Format("The difficulty panel has {0} rows for {1} presets.", difficultyEntries.size(),
                                 difficulties.size()));
    for (std::size_t i = 0; i < rows; ++i) {
        DifficultyEntry* entry = difficultyEntries[i].get();
        if (!entry) continue;
        if (platform::Text* text = entry->gameChallenges.get()) text->text = ChallengesText(difficulties[i]);
        if (platform::Text* text = entry->gameBonuses.get()) text->text = BonusesText(difficulties[i]);
    }
}

void SelectDifficulty::SwitchDifficulty(int i) {
    PlayerData* profile = Profile();
    if (!profile) return;
    // An index past the table would be applied at every later run start.
    if (i < 0 || i >= static_cast<int>(difficulties.size())) {
        Log::Warning(Log::Format("There is no difficulty preset {0}; the choice stays {1}.", i, profile->difficulty));
        return;
    }
    profile->difficulty = i;
    SwitchActiveBorder(i);
}

void SelectDifficulty::SwitchActiveBorder(int) {
    const PlayerData* profile = PlayerData::instance();
    // Without a profile the selection is -1, which matches no row, so the frames are all hidden.
    const int selected = profile ? profile->difficulty : -1;
    for (std::size_t row = 0; row < difficultyEntries.size(); ++row) {
        const DifficultyEntry* entry = difficultyEntries[row].get();
        if (!entry) continue;
        if (platform::GameObject* border = entry->selectedBorder.get())
            border->SetActive(static_cast<int>(row) == selected);
    }
}

// The panel closes before the profile is checked, so a missing profile does not leave the player
// stuck on it.
void SelectDifficulty::ConfirmDifficulty() {
    gameObject().SetActive(false);
    PlayerData* profile = Profile();
    if (!profile) return;
    // The factors are handed over now, but the controller reads the profile's index again when a
    // fresh run begins, so a missing controller loses nothing.
    if (TrackManager* tm = trackManager ? trackManager.get() : TrackManager::instance()) tm->GrabDifficultyValues(profile->difficulty);
    else Log::Warning("The difficulty panel has no run controller; the preset applies at the next run start.");
    profile->hasChosenDifficulty = true;
    profile->Save();
}

}  // namespace game
