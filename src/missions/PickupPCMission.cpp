#include "missions/PickupPCMission.h"

#include "character/CharacterInputController.h"
#include "missions/CounterDelta.h"
#include "track/TrackManager.h"

namespace game {

void PickupPCMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string PickupPCMission::GetMissionDesc() const { return "Pickup " + FormatNumber(max) + " candies"; }

// The run's pick-up count starts from 0 at every run start and goes on through a revive.
void PickupPCMission::RunStart(TrackManager&) { previousPremiumCandyAmount = 0; }

void PickupPCMission::Update(TrackManager& manager) {
    if (const CharacterInputController* controller = manager.characterController.get())
        progress += static_cast<float>(TakeRise(controller->m_PremiumCandy, previousPremiumCandyAmount));
}

}  // namespace game
