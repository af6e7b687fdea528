#include "missions/MugFlip.h"

namespace game {

void MugFlip::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string MugFlip::GetMissionDesc() const { return "flip " + FormatNumber(max) + (max == 1.0f ? " mug" : " mugs"); }

// Not measured during runs yet: a run leaves the mission as it was.
void MugFlip::RunStart(TrackManager&) {}
void MugFlip::Update(TrackManager&) {}

}  // namespace game
