#include "missions/PickupMission.h"

#include "character/CharacterInputController.h"
#include "missions/CounterDelta.h"
#include "track/TrackManager.h"

namespace game {

void PickupMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string PickupMission::GetMissionDesc() const { return "Pickup " + FormatNumber(max) + " sprinkles"; }

// The run's pick-up count starts from 0 at every run start and goes on through a revive.
void PickupMission::RunStart(TrackManager&) { previousCoinAmount = 0; }

void PickupMission::Update(TrackManager& manager) {
    if (const CharacterInputController* controller = manager.characterController.get())
        progress += static_cast<float>(TakeRise(controller->m_Coins, previousCoinAmount));
}

}  // namespace game
