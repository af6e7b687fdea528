#include "missions/PickupPCMission.h"

namespace game {

void PickupPCMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string PickupPCMission::GetMissionDesc() const { return "Pickup " + FormatNumber(max) + " candies"; }

// Not measured during runs yet: a run leaves the mission as it was.
void PickupPCMission::RunStart(TrackManager&) {}
void PickupPCMission::Update(TrackManager&) {}

}  // namespace game
