#include "missions/MultiplierMission.h"

#include <algorithm>

#include "track/TrackManager.h"

namespace game {

void MultiplierMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string MultiplierMission::GetMissionDesc() const { return "Reach a x" + FormatNumber(max) + " multiplier"; }

// The best multiplier of this run: a new run starts the mission again from nothing.
void MultiplierMission::RunStart(TrackManager&) { progress = 0; }
void MultiplierMission::Update(TrackManager& manager) {
    progress = std::max(progress, static_cast<float>(manager.multiplier()));
}

}  // namespace game
