/*
 * Writes sample results straight into the run controller, the character and the profile, then
 * switches to the game-over state. The switch comes last, so that state finds the numbers and the
 * tutorial flag already set.
 */
#include "meta/GameOverPreview.h"

#include <algorithm>

#include "character/CharacterInputController.h"
#include "flow/GameManager.h"
#include "flow/GameOverState.h"
#include "platform/Log.h"
#include "profile/PlayerData.h"
#include "track/TrackManager.h"

namespace game {

void GameOverPreview::Enter(AState*) { m_Done = false; }

void GameOverPreview::Tick() {
    if (m_Done) return;
    // Set before the checks, so a missing reference is logged once and not on every frame.
    m_Done = true;
    TrackManager* tm = trackManager.get();
    GameManager* gm = manager.get();
    if (!tm || !gm) {
        platform::Log::Error("The game-over preview needs the run controller and the game manager.");
        return;
    }
    tm->m_Score = score;
    tm->SetIsTutorial(true);
    if (CharacterInputController* controller = tm->characterController.get()) {
        controller->m_Coins = coins;
        controller->m_PremiumCandy = premiumCandy;
        controller->m_PremiumStar = premiumStar;
    }
    if (PlayerData* profile = PlayerData::instance()) {
        if (profile->highscores.empty()) {
            // The shorter list decides: three names with two scores give two rows.
            const std::size_t n = std::min(highscoreNames.size(), highscoreScores.size());
            for (std::size_t i = 0; i < n; ++i) profile->InsertScore(highscoreScores[i], highscoreNames[i]);
        }
        if (completeFirstMission && !profile->missions.empty()) {
            MissionBase& first = *profile->missions.front();
            // Progress equal to max makes the mission count as reached.
            first.progress = first.max;
        }
    }
    gm->SwitchState(GameOverState::k_Name);
}

}  // namespace game
