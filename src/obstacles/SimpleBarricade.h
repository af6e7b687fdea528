#pragma once
// One to three lane blockers in a row, from the left or middle lane.
#include "obstacles/Obstacle.h"

namespace game {

class SimpleBarricade : public Obstacle {
public:
    static constexpr int k_MinObstacleCount = 1;
    static constexpr int k_MaxObstacleCount = 2;
    static constexpr int k_LeftMostLaneIndex = -1;
    static constexpr int k_RightMostLaneIndex = 1;

    bool useAlternativeCount = false;
    int altCountMin = 1;
    int altCountMax = 1;
    bool forceToNumber = false;
    int numberToForceTo = 3;

    platform::Routine Spawn(platform::Ref<TrackSegment> segment, float t) override;
    const char* TypeName() const override { return "SimpleBarricade"; }

    // How many copies a spawn places and the relative lane (−1, 0, +1) of the first.
    struct Row {
        int count = 0;
        int startLane = 0;
    };
    // Draws the row from the run's generator; the first tutorial obstacle is one fixed middle
    // barricade unless a forced count says otherwise.
    Row ChooseRow(bool firstTutorialObstacle) const;
    // The relative lane of the i-th copy of a row: rows that run past the right lane go on in the left.
    static int LaneOf(int startLane, int i);
    // True once per tutorial run: for the first obstacle placed on the run's current segment.
    // Clears the run controller's flag when it answers true.
    static bool TakeFirstTutorialObstacle(const TrackSegment* segment);
};

}  // namespace game
