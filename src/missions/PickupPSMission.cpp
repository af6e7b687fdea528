#include "missions/PickupPSMission.h"

namespace game {

void PickupPSMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string PickupPSMission::GetMissionDesc() const { return "Pickup " + FormatNumber(max) + " stars"; }

// Progress during a run is measured once the run controller exists; until then a run leaves the
// mission as it was.
void PickupPSMission::RunStart(TrackManager&) {}
void PickupPSMission::Update(TrackManager&) {}

}  // namespace game
