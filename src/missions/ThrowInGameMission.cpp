#include "missions/ThrowInGameMission.h"

namespace game {

void ThrowInGameMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string ThrowInGameMission::GetMissionDesc() const { return "Throw " + FormatNumber(max) + " obstacles"; }

// Not measured during runs yet: a run leaves the mission as it was.
void ThrowInGameMission::RunStart(TrackManager&) {}
void ThrowInGameMission::Update(TrackManager&) {}

}  // namespace game
