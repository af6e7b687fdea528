#pragma once
// The base of the three kinds that count what the donut touches: barriers it jumps over, and the
// platforms and blenders it rolls across. Each frame in which the donut's jumping state suits the
// kind, they look through a box below the donut (its collision box, a little narrower and two
// units taller) and count each object once for as long as it stays the last one counted.
#include <array>

#include "platform/Math.h"
#include "platform/Object.h"
#include "profile/MissionBase.h"

namespace platform {
class Collider;
class Component;
}  // namespace platform

namespace game {

class ContactMission : public MissionBase {
public:
    static constexpr int k_HitColliderCount = 8;
    static inline const platform::Vector3 k_CharacterColliderSizeOffset{-0.3f, 2, -0.3f};

    void RunStart(TrackManager& manager) override;

protected:
    // Whether the run's character is in the air; false when the run has no character controller.
    static bool IsJumping(const TrackManager& manager);
    // Fills m_Hits with the colliders in the box below the character and returns how many; 0 when
    // the run has no character or it has no collision box.
    int CollectHits(const TrackManager& manager);
    // Counts the object unless it is the last one counted; either way it becomes the last one.
    void CountOnce(platform::Component& object, bool counts);

    // The last object counted (an all-lane obstacle or a platform); null once it is gone.
    platform::Ref<platform::Component> m_Previous;
    // Filled by each look and cleared after it: the colliders are only valid during the call.
    std::array<platform::Collider*, k_HitColliderCount> m_Hits{};
};

}  // namespace game
