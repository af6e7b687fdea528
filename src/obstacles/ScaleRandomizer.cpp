/*
 * Start draws a separate factor for each axis and overwrites the local scale, so a scale set in
 * content is not multiplied in.
 */
#include "obstacles/ScaleRandomizer.h"

#include "platform/Random.h"
#include "platform/Transform.h"
#include "track/TrackManager.h"

namespace game {

void ScaleRandomizer::Start() {
    platform::Random& random = TrackManager::RunRandom();
    const float x = random.Range(rangeMin, rangeMax);
    const float y = random.Range(rangeMin, rangeMax);
    const float z = random.Range(rangeMin, rangeMax);
    transform().SetLocalScale({x, y, z});
}

}  // namespace game
