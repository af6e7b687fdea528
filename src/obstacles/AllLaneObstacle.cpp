/*
 * Requests one obstacle copy for a segment, waits for it, then parents it there.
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
    const platform::AsyncOperation op = RequestCopyAt(key, *segment, t);
    co_await op.Wait();
    platform::GameObject* copy = TakeCopy(op, key, segment);
    // Without a copy the routine stops here, before the dereferences below.
    if (!copy) co_return;
    ParentUnderSegment(*copy, *segment);
}

}  // namespace game
