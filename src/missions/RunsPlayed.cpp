#include "missions/RunsPlayed.h"

namespace game {

void RunsPlayed::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string RunsPlayed::GetMissionDesc() const { return "Roll " + FormatNumber(max) + " times"; }

// Not measured during runs yet: a run leaves the mission as it was.
void RunsPlayed::RunStart(TrackManager&) {}
void RunsPlayed::Update(TrackManager&) {}

}  // namespace game
