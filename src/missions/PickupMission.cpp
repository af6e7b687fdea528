#include "missions/PickupMission.h"

namespace game {

void PickupMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string PickupMission::GetMissionDesc() const { return "Pickup " + FormatNumber(max) + " sprinkles"; }

// Not measured during runs yet: a run leaves the mission as it was.
void PickupMission::RunStart(TrackManager&) {}
void PickupMission::Update(TrackManager&) {}

}  // namespace game
