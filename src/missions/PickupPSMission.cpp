#include "missions/PickupPSMission.h"

#include "character/CharacterInputController.h"
#include "missions/CounterDelta.h"
#include "track/TrackManager.h"

namespace game {

void PickupPSMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string PickupPSMission::GetMissionDesc() const { return "Pickup " + FormatNumber(max) + " stars"; }

// The run's pick-up count starts from 0 at every run start and goes on through a revive.
void PickupPSMission::RunStart(TrackManager&) { previousPremiumStarAmount = 0; }

void PickupPSMission::Update(TrackManager& manager) {
    if (const CharacterInputController* controller = manager.characterController.get())
        progress += static_cast<float>(TakeRise(controller->m_PremiumStar, previousPremiumStarAmount));
}

}  // namespace game
