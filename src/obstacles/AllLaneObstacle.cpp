/*
 * Places one copy at a point on the segment: it works out the pose, waits for the asynchronous
 * load, then hangs the copy under the segment.
 */
#include "obstacles/AllLaneObstacle.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/assets/Assets.h"
#include "track/TrackSegment.h"

namespace game {

platform::Routine AllLaneObstacle::Spawn(platform::Ref<TrackSegment> segment, float t) {
    if (!segment) co_return;
    const std::string key = CopyKey();
    platform::Vector3 position{0, 0, 0};
    platform::Quaternion rotation{1, 0, 0, 0};
    segment->GetPointAt(t, position, rotation);
    const platform::AsyncOperation op = platform::Assets::InstantiateAsync(key, position, rotation);
    co_await op.Wait();
    // Gets the segment again because the wait may have outlasted it; null ends the spawn.
    platform::GameObject* copy = TakeCopy(op, key, segment);
    if (!copy) co_return;
    ParentUnderSegment(*copy, *segment);
}

}  // namespace game
