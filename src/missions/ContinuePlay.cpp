#include "missions/ContinuePlay.h"

namespace game {

void BlenderRoll::ContinuePlay::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string BlenderRoll::ContinuePlay::GetMissionDesc() const { return "Continue " + FormatNumber(max) + " times"; }

// Progress during a run is measured once the run controller exists; until then a run leaves the
// mission as it was.
void BlenderRoll::ContinuePlay::RunStart(TrackManager&) {}
void BlenderRoll::ContinuePlay::Update(TrackManager&) {}

}  // namespace game
