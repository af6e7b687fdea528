/*
 * Credits the growth of the manager's passedTime, measured from zero at run start and again after
 * a revive.
 */
#include "missions/TimeMission.h"

#include "track/TrackManager.h"

namespace game {

void TimeMission::Created() {
    const int index = DrawGoal(k_Goals);
    // The shortest goal already pays 2: 180 seconds give 2, 240 give 3 and 300 give 4.
    reward = index + 2;
}

std::string TimeMission::GetMissionDesc() const { return "Roll for " + FormatNumber(max) + " seconds"; }

void TimeMission::RunStart(TrackManager& manager) {
    previousTimeRunned = 0;
    m_Revives.Start(manager.continuedTimes);
}

void TimeMission::Update(TrackManager& manager) {
    if (m_Revives.Resumed(manager.continuedTimes)) previousTimeRunned = 0;
    progress += TakeRise(manager.passedTime, previousTimeRunned);
}

}  // namespace game
