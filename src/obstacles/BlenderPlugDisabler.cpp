/*
 * One draw at start decides both the shown object and the collider, which are set to opposite
 * states.
 */
#include "obstacles/BlenderPlugDisabler.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "track/TrackManager.h"

namespace game {

int BlenderPlugDisabler::Threshold() const {
    // With the defaults, level 4 gives 34; from level 10 on it stays at 40, so 41 of the 100 draws
    // are dangerous.
    return std::min(disableBaseThreshold + TrackManager::level, maxDisableChance);
}

void BlenderPlugDisabler::Start() {
    randomN = TrackManager::RunRandom().Range(0, 99);
    const bool safe = randomN > Threshold();
    if (platform::GameObject* shown = GOToDisable.get()) shown->SetActive(safe);
    if (platform::Collider* collider = ColliderToDisable.get()) collider->SetEnabled(!safe);
}

}  // namespace game
