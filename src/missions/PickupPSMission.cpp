#include "missions/PickupPSMission.h"

namespace game {

void PickupPSMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string PickupPSMission::GetMissionDesc() const { return "Pickup " + FormatNumber(max) + " stars"; }

// Not measured during runs yet: a run leaves the mission as it was.
void PickupPSMission::RunStart(TrackManager&) {}
void PickupPSMission::Update(TrackManager&) {}

}  // namespace game
