/*
 * Adds the rise in the manager's obstacleThrowed to progress, restarting the comparison at run
 * start and after a revive.
 */
#include "missions/ThrowInGameMission.h"

#include "track/TrackManager.h"

namespace game {

void ThrowInGameMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string ThrowInGameMission::GetMissionDesc() const { return "Throw " + FormatNumber(max) + " obstacles"; }

void ThrowInGameMission::RunStart(TrackManager& manager) {
    previousThrowed = 0;
    m_Revives.Start(manager.continuedTimes);
}

void ThrowInGameMission::Update(TrackManager& manager) {
    // Must come before the rise is taken: with 3 remembered and 2 thrown since the revive, both
    // still count.
    if (m_Revives.Resumed(manager.continuedTimes)) previousThrowed = 0;
    progress += static_cast<float>(TakeRise(manager.obstacleThrowed, previousThrowed));
}

}  // namespace game
