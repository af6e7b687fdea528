#include "missions/SingleRunMission.h"

namespace game {

void SingleRunMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string SingleRunMission::GetMissionDesc() const { return "Roll " + FormatNumber(max) + "m in a single run"; }

// Not measured during runs yet: a run leaves the mission as it was.
void SingleRunMission::RunStart(TrackManager&) {}
void SingleRunMission::Update(TrackManager&) {}

}  // namespace game
