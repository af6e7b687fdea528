#include "missions/PickupCoinMission.h"

#include "character/CharacterInputController.h"
#include "missions/CounterDelta.h"
#include "track/TrackManager.h"

namespace game {

void PickupCoinMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = 100 * index + 100;
}

std::string PickupCoinMission::GetMissionDesc() const { return "Pickup " + FormatNumber(max) + " sprinkles"; }

// The run's pick-up count starts from 0 at every run start and goes on through a revive.
void PickupCoinMission::RunStart(TrackManager&) { previousSprinklesAmount = 0; }

void PickupCoinMission::Update(TrackManager& manager) {
    if (const CharacterInputController* controller = manager.characterController.get())
        progress += static_cast<float>(TakeRise(controller->m_Coins, previousSprinklesAmount));
}

}  // namespace game
