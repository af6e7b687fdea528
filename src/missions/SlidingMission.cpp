/*
 * Samples the world distance at each update and credits the stretch since the last sample if the
 * controller is sliding.
 */
#include "missions/SlidingMission.h"

#include "character/CharacterInputController.h"
#include "track/TrackManager.h"

namespace game {

void SlidingMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string SlidingMission::GetMissionDesc() const { return "Slide for " + FormatNumber(max) + "m"; }

void SlidingMission::RunStart(TrackManager& manager) { m_PreviousWorldDist = manager.worldDistance(); }

void SlidingMission::Update(TrackManager& manager) {
    const float distance = manager.worldDistance();
    const CharacterInputController* controller = manager.characterController.get();
    if (controller && controller->m_Sliding && distance > m_PreviousWorldDist)
        progress += distance - m_PreviousWorldDist;
    // Moves on while not sliding too; otherwise a slide ending at 20 and another starting at 50
    // would credit the 30 between.
    m_PreviousWorldDist = distance;
}

}  // namespace game
