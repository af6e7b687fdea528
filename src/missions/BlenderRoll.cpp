#include "missions/BlenderRoll.h"

namespace game {

void BlenderRoll::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string BlenderRoll::GetMissionDesc() const { return "Traverse " + FormatNumber(max) + " blenders"; }

// Not measured during runs yet: a run leaves the mission as it was.
void BlenderRoll::RunStart(TrackManager&) {}
void BlenderRoll::Update(TrackManager&) {}

}  // namespace game
