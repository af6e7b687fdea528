/*
 * Spawn settles the whole row first, then places its copies one at a time, waiting for each before
 * asking for the next. ChooseRow gives the count and the start lane, LaneOf turns an index into a
 * lane, and TakeFirstTutorialObstacle reports the one spawn that gets a fixed row. The copies
 * share one point and rotation on the segment and differ by lane.
 */
#include "obstacles/SimpleBarricade.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/assets/Assets.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace game {

using platform::Log;

SimpleBarricade::Row SimpleBarricade::ChooseRow(bool firstTutorialObstacle) const {
    platform::Random& random = TrackManager::RunRandom();
    // A forced count wins over the tutorial's single barricade; the tutorial then just fixes the
    // start in the middle and skips the draw.
    if (useAlternativeCount && forceToNumber) {
        return {numberToForceTo, firstTutorialObstacle ? 0 : random.Range(k_LeftMostLaneIndex, 0)};
    }
    if (firstTutorialObstacle) return {1, 0};
    const int count = useAlternativeCount ? random.Range(altCountMin, altCountMax)
                                          : random.Range(k_MinObstacleCount, k_MaxObstacleCount);
    // Starting at most in the middle keeps a row of two on adjacent lanes and a single one off the right.
    return {count, random.Range(k_LeftMostLaneIndex, 0)};
}

int SimpleBarricade::LaneOf(int startLane, int i) {
    const int lane = startLane + i;
    // Three copies starting at lane 0 give 0, 1 and then 2, which becomes -1. Rows of up to three
    // copies get distinct lanes this way.
    return lane > k_RightMostLaneIndex ? k_LeftMostLaneIndex : lane;
}

bool SimpleBarricade::TakeFirstTutorialObstacle(const TrackSegment* segment) {
    TrackManager* manager = TrackManager::instance();
    if (!manager || !manager->isTutorial() || !manager->firstObstacle) return false;
    // Checked before the flag is cleared, so an obstacle on another segment does not use up the
    // tutorial's first one.
    if (manager->segments().empty() || manager->currentSegment() != segment) return false;
    manager->firstObstacle = false;
    return true;
}

platform::Routine SimpleBarricade::Spawn(platform::Ref<TrackSegment> segment, float t) {
    if (!segment) co_return;
    // Everything this template decides is settled before the first wait: the routine touches
    // only its own locals and checked handles once copies start arriving.
    const Row row = ChooseRow(TakeFirstTutorialObstacle(segment.get()));
    const std::string key = CopyKey();
    const float laneOffset = LaneOffsetOf(*segment);
    platform::Vector3 position{0, 0, 0};
    platform::Quaternion rotation{1, 0, 0, 0};
    segment->GetPointAt(t, position, rotation);

    for (int i = 0; i < row.count; ++i) {
        const int lane = LaneOf(row.startLane, i);
        Log::Info("lane is " + std::to_string(lane));
        const platform::AsyncOperation op = platform::Assets::InstantiateAsync(key, position, rotation);
        co_await op.Wait();
        platform::GameObject* copy = TakeCopy(op, key, segment);
        // A missing copy ends the whole row, while the copies already placed stay.
        if (!copy) co_return;
        platform::Transform& placed = copy->transform();
        MoveToLane(placed, lane, laneOffset);
        Log::Info("position is " + PositionText(placed.position()));
        ParentUnderSegment(*copy, *segment);
        // Logged again after parenting, so the two lines show whether parenting moved the copy.
        Log::Info("position2 is " + PositionText(placed.position()));
    }
}

}  // namespace game
