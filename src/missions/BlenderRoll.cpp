/*
 * A mission that counts platforms flagged isBlenderPlatform which the player touches while not
 * jumping.
 */
#include "missions/BlenderRoll.h"

#include "obstacles/Platform.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

void BlenderRoll::Created() {
    const int index = DrawGoal(k_Goals);
    // The reward grows with the drawn goal's position: index 0 gives 1, index 2 gives 3.
    reward = index + 1;
}

std::string BlenderRoll::GetMissionDesc() const { return "Traverse " + FormatNumber(max) + " blenders"; }

void BlenderRoll::Update(TrackManager& manager) {
    if (IsJumping(manager)) return;
    const int found = CollectHits(manager);
    for (int i = 0; i < found; ++i) {
        Platform* platform = m_Hits[static_cast<std::size_t>(i)]->gameObject().GetComponentInParent<Platform>();
        if (platform && platform->isBlenderPlatform) CountOnce(*platform, true);
    }
    // Drops the collider pointers once the hits are handled.
    m_Hits.fill(nullptr);
}

}  // namespace game
