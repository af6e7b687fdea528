#include "missions/RunsPlayed.h"

#include "track/TrackManager.h"

namespace game {

void RunsPlayed::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string RunsPlayed::GetMissionDesc() const { return "Roll " + FormatNumber(max) + " times"; }

// A run is counted when it has ended, which is after its own last Update: by RunEnded, or else
// by the next run's first Update.
void RunsPlayed::RunStart(TrackManager& manager) { m_Watch.Start(manager.playedTimes, previousplayedAmount); }
void RunsPlayed::Update(TrackManager& manager) {
    progress += static_cast<float>(m_Watch.Rise(manager.playedTimes, previousplayedAmount));
}
void RunsPlayed::RunEnded(TrackManager& manager) { Update(manager); }

}  // namespace game
