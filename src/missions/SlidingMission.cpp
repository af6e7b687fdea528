#include "missions/SlidingMission.h"

namespace game {

void SlidingMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string SlidingMission::GetMissionDesc() const { return "Slide for " + FormatNumber(max) + "m"; }

// Not measured during runs yet: a run leaves the mission as it was.
void SlidingMission::RunStart(TrackManager&) {}
void SlidingMission::Update(TrackManager&) {}

}  // namespace game
