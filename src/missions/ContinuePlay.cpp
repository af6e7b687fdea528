/*
 * Draws a revive goal and adds each rise of continuedTimes to progress, with
 * previouscontinuedAmount as the snapshot between looks.
 */
#include "missions/ContinuePlay.h"

#include "track/TrackManager.h"

namespace game {

void BlenderRoll::ContinuePlay::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string BlenderRoll::ContinuePlay::GetMissionDesc() const { return "Continue " + FormatNumber(max) + " times"; }

void BlenderRoll::ContinuePlay::RunStart(TrackManager& manager) {
    m_Watch.Start(manager.continuedTimes, previouscontinuedAmount);
}
void BlenderRoll::ContinuePlay::Update(TrackManager& manager) {
    progress += static_cast<float>(m_Watch.Rise(manager.continuedTimes, previouscontinuedAmount));
}
// This last look picks up a revive made since the last Update; the moved snapshot keeps it from
// counting twice.
void BlenderRoll::ContinuePlay::RunEnded(TrackManager& manager) { Update(manager); }

}  // namespace game
