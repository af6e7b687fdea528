#pragma once
// One piece of track: the path the donut follows (the children of `pathParent`, in order), the
// slots where obstacles and platforms go, and the nodes its pieces hang under. Made from a
// segment template; the run controller joins it to the end of the chain and fills it.
#include <cstddef>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/assets/AsyncOperation.h"
#include "platform/content/Reflection.h"

namespace game {

class TrackManager;

class TrackSegment : public platform::Component {
public:
    platform::Ref<platform::GameObject> pathParent;
    platform::Ref<TrackManager> manager;
    platform::Ref<platform::GameObject> objectRoot;
    platform::Ref<platform::GameObject> collectibleTransform;
    std::vector<platform::AssetRef> possibleObstacles;
    std::vector<platform::AssetRef> possiblePlatforms;
    std::vector<float> obstaclePositions;
    std::vector<float> platformPositions;
    float m_WorldLength = 0;
    std::vector<platform::AsyncOperation> usedHandles;

    float worldLength() const { return m_WorldLength; }
    // How many path points the segment has (the children of `pathParent`; 0 without one).
    std::size_t pathPointCount() const;

    // The point and orientation at fraction t of the path (clamped to [0, 1]); t is spread evenly
    // over the point indices, not over the length.
    void GetPointAt(float t, platform::Vector3& pos, platform::Quaternion& rot) const;
    void GetPointAtInWorldUnit(float wt, platform::Vector3& pos, platform::Quaternion& rot) const;
    void UpdateWorldLength();
    // Sprinkles back to the pool, loads released, the segment released with all it holds.
    void Cleanup();
    void CleanHandles();

protected:
    void OnEnable() override;
};

}  // namespace game
