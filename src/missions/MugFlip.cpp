#include "missions/MugFlip.h"

namespace game {

void MugFlip::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string MugFlip::GetMissionDesc() const { return "flip " + FormatNumber(max) + (max == 1.0f ? " mug" : " mugs"); }

// Progress during a run is measured once the run controller exists; until then a run leaves the
// mission as it was.
void MugFlip::RunStart(TrackManager&) {}
void MugFlip::Update(TrackManager&) {}

}  // namespace game
