#include "missions/BarrierJumpMission.h"

namespace game {

void BarrierJumpMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string BarrierJumpMission::GetMissionDesc() const { return "Jump over " + FormatNumber(max) + " barriers"; }

// Not measured during runs yet: a run leaves the mission as it was.
void BarrierJumpMission::RunStart(TrackManager&) {}
void BarrierJumpMission::Update(TrackManager&) {}

}  // namespace game
