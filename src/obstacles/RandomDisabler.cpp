/*
 * A single draw from 0 to 99 at Start puts the object and the collider in opposite states.
 */
#include "obstacles/RandomDisabler.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "track/TrackManager.h"

namespace game {

// With the defaults, level 4 gives max(46, 40) = 46, so draws 47 to 99 count as above.
int RandomDisabler::Threshold() const { return std::max(disableBaseThreshold - TrackManager::level, minSpawn); }

void RandomDisabler::Start() {
    randomN = TrackManager::RunRandom().Range(0, 99);
    const bool above = randomN > Threshold();
    if (platform::GameObject* object = GOToDisable.get()) object->SetActive(!above);
    if (platform::Collider* collider = ColliderToDisable.get()) collider->SetEnabled(above);
}

}  // namespace game
