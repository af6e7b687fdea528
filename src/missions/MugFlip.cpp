#include "missions/MugFlip.h"

#include "track/TrackManager.h"

namespace game {

void MugFlip::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string MugFlip::GetMissionDesc() const { return "flip " + FormatNumber(max) + (max == 1.0f ? " mug" : " mugs"); }

// A mug that knocks the donut down for good stops the run before the next Update, so that flip is
// counted by RunEnded, or else by the next look.
void MugFlip::RunStart(TrackManager& manager) { m_Watch.Start(manager.mugsFlipped, previousFlipsAmount); }
void MugFlip::Update(TrackManager& manager) {
    progress += static_cast<float>(m_Watch.Rise(manager.mugsFlipped, previousFlipsAmount));
}
void MugFlip::RunEnded(TrackManager& manager) { Update(manager); }

}  // namespace game
