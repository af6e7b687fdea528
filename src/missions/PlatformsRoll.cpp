#include "missions/PlatformsRoll.h"

namespace game {

void PlatformsRoll::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string PlatformsRoll::GetMissionDesc() const { return "Roll over " + FormatNumber(max) + " platforms"; }

// Progress during a run is measured once the run controller exists; until then a run leaves the
// mission as it was.
void PlatformsRoll::RunStart(TrackManager&) {}
void PlatformsRoll::Update(TrackManager&) {}

}  // namespace game
