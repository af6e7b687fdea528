#include "missions/PickupCoinMission.h"

namespace game {

void PickupCoinMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = 100 * index + 100;
}

std::string PickupCoinMission::GetMissionDesc() const { return "Pickup " + FormatNumber(max) + " sprinkles"; }

// Not measured during runs yet: a run leaves the mission as it was.
void PickupCoinMission::RunStart(TrackManager&) {}
void PickupCoinMission::Update(TrackManager&) {}

}  // namespace game
