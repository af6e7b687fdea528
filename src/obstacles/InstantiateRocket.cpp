/*
 * On start, draws one template from the list with the run's generator and instantiates it at the
 * spawn point, passing that point's transform along as well.
 */
#include "obstacles/InstantiateRocket.h"

#include "platform/GameObject.h"
#include "platform/Instantiate.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "track/TrackManager.h"

namespace game {

void InstantiateRocket::Start() {
    if (rockets.empty()) return;
    platform::GameObject* point = rocketSpawnPoint ? rocketSpawnPoint.get() : &gameObject();
    // Range includes both ends, hence size - 1; the early return above keeps that from becoming
    // -1.
    const int pick = TrackManager::RunRandom().Range(0, static_cast<int>(rockets.size()) - 1);
    const platform::GameObject* rocket = rockets[static_cast<std::size_t>(pick)].get();
    if (!rocket) {
        platform::Log::Warning("InstantiateRocket on " + gameObject().name + " has an empty rocket entry.");
        return;
    }
    platform::Transform& at = point->transform();
    platform::Instantiate(*rocket, at.position(), at.rotation(), &at);
}

}  // namespace game
