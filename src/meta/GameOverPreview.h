#pragma once
// A stand-in for the run before the game-over screen, for looking at that screen without playing:
// the first state of the "gameover" scene. On its first frame it gives the run controller and the
// donut a finished run's numbers, puts sample rows into the high-score table the screen shows
// (in memory only) and switches to the game-over state. The run counts as a tutorial run, so
// the screen credits, reports and saves nothing on entering; the scene has no other state to
// leave for, so the sample rows never reach the save file.
#include <string>
#include <vector>

#include "flow/AState.h"
#include "platform/Object.h"

namespace game {

class TrackManager;

class GameOverPreview : public AState {
public:
    static constexpr const char* k_Name = "GameOverPreview";

    platform::Ref<TrackManager> trackManager;
    int score = 12480;
    int coins = 120;
    int premiumCandy = 2;
    int premiumStar = 1;
    // Rows put into an empty high-score table, best first.
    std::vector<std::string> highscoreNames;
    std::vector<int> highscoreScores;
    // Shows the mission popup with a claimable mission.
    bool completeFirstMission = false;

    void Enter(AState* from) override;
    void Exit(AState*) override {}
    void Tick() override;
    std::string GetName() const override { return k_Name; }

private:
    bool m_Done = false;
};

}  // namespace game
