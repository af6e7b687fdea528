#include "missions/PlatformsRoll.h"

#include "obstacles/Platform.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

void PlatformsRoll::Created() {
    const int index = DrawGoal(k_Goals);
    reward = index + 1;
}

std::string PlatformsRoll::GetMissionDesc() const { return "Roll over " + FormatNumber(max) + " platforms"; }

void PlatformsRoll::Update(TrackManager& manager) {
    if (IsJumping(manager)) return;
    const int found = CollectHits(manager);
    for (int i = 0; i < found; ++i) {
        Platform* platform = m_Hits[static_cast<std::size_t>(i)]->gameObject().GetComponentInParent<Platform>();
        // A blender counts for its own kind, but it still becomes the last one touched, so rolling
        // from a platform onto a blender and back counts the platform again.
        if (platform) CountOnce(*platform, !platform->isBlenderPlatform);
    }
    m_Hits.fill(nullptr);
}

}  // namespace game
