#include "missions/BlenderRoll.h"

namespace game {

void BlenderRoll::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string BlenderRoll::GetMissionDesc() const { return "Traverse " + FormatNumber(max) + " blenders"; }

// Progress during a run is measured once the run controller exists; until then a run leaves the
// mission as it was.
void BlenderRoll::RunStart(TrackManager&) {}
void BlenderRoll::Update(TrackManager&) {}

}  // namespace game
