#include "missions/PlatformsRoll.h"

namespace game {

void PlatformsRoll::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string PlatformsRoll::GetMissionDesc() const { return "Roll over " + FormatNumber(max) + " platforms"; }

// Not measured during runs yet: a run leaves the mission as it was.
void PlatformsRoll::RunStart(TrackManager&) {}
void PlatformsRoll::Update(TrackManager&) {}

}  // namespace game
