#include "missions/ContinuePlay.h"

namespace game {

void BlenderRoll::ContinuePlay::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string BlenderRoll::ContinuePlay::GetMissionDesc() const { return "Continue " + FormatNumber(max) + " times"; }

// Not measured during runs yet: a run leaves the mission as it was.
void BlenderRoll::ContinuePlay::RunStart(TrackManager&) {}
void BlenderRoll::ContinuePlay::Update(TrackManager&) {}

}  // namespace game
