#include "missions/TimeMission.h"

namespace game {

void TimeMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 2;
}

std::string TimeMission::GetMissionDesc() const { return "Roll for " + FormatNumber(max) + " seconds"; }

// Not measured during runs yet: a run leaves the mission as it was.
void TimeMission::RunStart(TrackManager&) {}
void TimeMission::Update(TrackManager&) {}

}  // namespace game
