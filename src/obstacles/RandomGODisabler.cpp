/*
 * Start shows the object for draws from 0 to disableChance, so 50 means 51 draws in 100.
 */
#include "obstacles/RandomGODisabler.h"

#include "platform/GameObject.h"
#include "track/TrackManager.h"

namespace game {

void RandomGODisabler::Start() {
    randomN = TrackManager::RunRandom().Range(0, 99);
    if (platform::GameObject* object = GOToDisable.get()) object->SetActive(randomN <= disableChance);
}

}  // namespace game
