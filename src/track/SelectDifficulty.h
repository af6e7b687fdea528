#pragma once
// The menu's difficulty panel: one row per preset with what it asks and gives, a frame on the
// selected row, and the confirmation that makes the choice the profile's own.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "track/Difficulty.h"

namespace game {

class DifficultyEntry;
class TrackManager;

class SelectDifficulty : public platform::Component {
public:
    platform::Ref<TrackManager> trackManager;
    // One per preset, in preset order.
    std::vector<platform::Ref<DifficultyEntry>> difficultyEntries;
    // Replaced by the run controller's table when the panel starts.
    std::vector<Difficulty> difficulties;

    // The profile's preset (in memory; the confirmation saves it), and its row highlighted.
    void SwitchDifficulty(int i);
    // The frame shows on the profile's preset and on no other row; the argument is not used.
    void SwitchActiveBorder(int j);
    // Hides the panel, applies the preset to the run controller and saves the choice.
    void ConfirmDifficulty();

    // The rows' texts for a preset.
    static std::string ChallengesText(const Difficulty& d);
    static std::string BonusesText(const Difficulty& d);

protected:
    void Start() override;

private:
    void FillRows();
};

}  // namespace game
