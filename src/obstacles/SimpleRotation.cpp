/*
 * Draws from 0 to 49 turn the prop by yAngle; 50 to 99 leave it alone.
 */
#include "obstacles/SimpleRotation.h"

#include "platform/Math.h"
#include "platform/Transform.h"
#include "track/TrackManager.h"

namespace game {

void SimpleRotation::Start() {
    i = TrackManager::RunRandom().Range(0, 99);
    if (i >= 50) return;
    platform::Transform& t = transform();
    // Multiplying on the right turns the prop about its own up axis and keeps the rotation it
    // already had.
    t.SetLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(yAngle), platform::kVectorUp));
}

}  // namespace game
