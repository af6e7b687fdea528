/*
 * Adds newly counted zone changes to progress, with the remembered count put back to zero at run
 * start and after a revive.
 */
#include "missions/ZoneChanged.h"

#include "track/TrackManager.h"

namespace game {

void ZoneChanged::Created() {
    const int index = DrawGoal(k_Goals);
    // One zone pays 1 and two zones pay 3.
    reward = 2 * index + 1;
}

std::string ZoneChanged::GetMissionDesc() const {
    return "Survive " + FormatNumber(max) + (max == 1.0f ? " zone" : " zones");
}

void ZoneChanged::RunStart(TrackManager& manager) {
    previousZoneAmount = 0;
    m_Revives.Start(manager.continuedTimes);
}

void ZoneChanged::Update(TrackManager& manager) {
    if (m_Revives.Resumed(manager.continuedTimes)) previousZoneAmount = 0;
    progress += static_cast<float>(TakeRise(manager.zoneChangedTimes, previousZoneAmount));
}

}  // namespace game
