#include "missions/BarrierJumpMission.h"

#include "obstacles/AllLaneObstacle.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

void BarrierJumpMission::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string BarrierJumpMission::GetMissionDesc() const { return "Jump over " + FormatNumber(max) + " barriers"; }

void BarrierJumpMission::Update(TrackManager& manager) {
    if (!IsJumping(manager)) return;
    const int found = CollectHits(manager);
    for (int i = 0; i < found; ++i) {
        Obstacle* obstacle = m_Hits[static_cast<std::size_t>(i)]->gameObject().GetComponentInParent<Obstacle>();
        // Only pieces that span the whole track: a lane blocker can be passed without jumping.
        if (auto* barrier = dynamic_cast<AllLaneObstacle*>(obstacle)) CountOnce(*barrier, true);
    }
    m_Hits.fill(nullptr);
}

}  // namespace game
