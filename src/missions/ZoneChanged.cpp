#include "missions/ZoneChanged.h"

namespace game {

void ZoneChanged::Created() {
    const int index = DrawGoal(k_Goals);
    reward = 2 * index + 1;
}

std::string ZoneChanged::GetMissionDesc() const {
    return "Survive " + FormatNumber(max) + (max == 1.0f ? " zone" : " zones");
}

// Not measured during runs yet: a run leaves the mission as it was.
void ZoneChanged::RunStart(TrackManager&) {}
void ZoneChanged::Update(TrackManager&) {}

}  // namespace game
