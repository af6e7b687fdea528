#include "missions/MultiplierMission.h"

namespace game {

void MultiplierMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string MultiplierMission::GetMissionDesc() const { return "Reach a x" + FormatNumber(max) + " multiplier"; }

// Not measured during runs yet: a run leaves the mission as it was.
void MultiplierMission::RunStart(TrackManager&) {}
void MultiplierMission::Update(TrackManager&) {}

}  // namespace game
