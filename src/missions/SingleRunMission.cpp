#include "missions/SingleRunMission.h"

#include "track/TrackManager.h"

namespace game {

void SingleRunMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string SingleRunMission::GetMissionDesc() const { return "Roll " + FormatNumber(max) + "m in a single run"; }

// This run's distance only: a new run starts the mission again from nothing.
void SingleRunMission::RunStart(TrackManager&) { progress = 0; }
void SingleRunMission::Update(TrackManager& manager) { progress = manager.worldDistance(); }

}  // namespace game
