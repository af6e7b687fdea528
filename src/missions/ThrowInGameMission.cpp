#include "missions/ThrowInGameMission.h"

namespace game {

void ThrowInGameMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string ThrowInGameMission::GetMissionDesc() const { return "Throw " + FormatNumber(max) + " obstacles"; }

// Progress during a run is measured once the run controller exists; until then a run leaves the
// mission as it was.
void ThrowInGameMission::RunStart(TrackManager&) {}
void ThrowInGameMission::Update(TrackManager&) {}

}  // namespace game
