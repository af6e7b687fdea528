#pragma once
// One piece that spans the whole track; the template itself covers the lanes.
#include "obstacles/Obstacle.h"

namespace game {

class AllLaneObstacle : public Obstacle {
public:
    platform::Routine Spawn(platform::Ref<TrackSegment> segment, float t) override;
    const char* TypeName() const override { return "AllLaneObstacle"; }
};

}  // namespace game
