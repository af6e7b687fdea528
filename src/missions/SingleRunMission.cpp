#include "missions/SingleRunMission.h"

namespace game {

void SingleRunMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string SingleRunMission::GetMissionDesc() const { return "Roll " + FormatNumber(max) + "m in a single run"; }

// Progress during a run is measured once the run controller exists; until then a run leaves the
// mission as it was.
void SingleRunMission::RunStart(TrackManager&) {}
void SingleRunMission::Update(TrackManager&) {}

}  // namespace game
