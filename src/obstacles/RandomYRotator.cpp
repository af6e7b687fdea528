/*
 * Start overwrites the rotation rather than adding to it, so a tilt set in content is lost.
 */
#include "obstacles/RandomYRotator.h"

#include "platform/Math.h"
#include "platform/Transform.h"
#include "track/TrackManager.h"

namespace game {

void RandomYRotator::Start() {
    const float degrees = TrackManager::RunRandom().Range(minY, maxY);
    transform().SetRotation(glm::angleAxis(glm::radians(degrees), platform::kVectorUp));
}

}  // namespace game
