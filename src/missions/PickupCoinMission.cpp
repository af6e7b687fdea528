#include "missions/PickupCoinMission.h"

namespace game {

void PickupCoinMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = 100 * index + 100;
}

std::string PickupCoinMission::GetMissionDesc() const { return "Pickup " + FormatNumber(max) + " sprinkles"; }

// Progress during a run is measured once the run controller exists; until then a run leaves the
// mission as it was.
void PickupCoinMission::RunStart(TrackManager&) {}
void PickupCoinMission::Update(TrackManager&) {}

}  // namespace game
