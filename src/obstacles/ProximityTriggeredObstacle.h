#pragma once
// An obstacle placed in one lane that stays put and wakes, by chance, once its segment is the next
// one ahead of the donut: it then plays one of its run animations and its moving sound. The
// shooters derive from it and share its spawn.
#include <cstdint>
#include <vector>

#include "obstacles/Obstacle.h"
#include "platform/Hash.h"

namespace platform {
class Animator;
class AudioSource;
}  // namespace platform

namespace game {

class ProximityTriggeredObstacle : public Obstacle {
public:
    static constexpr int k_LeftMostLaneIndex = -1;
    static constexpr int k_RightMostLaneIndex = 1;
    static constexpr std::uint32_t s_RunHash = platform::NameHash("Run");
    static constexpr std::uint32_t s_Run2Hash = platform::NameHash("Run2");
    static constexpr std::uint32_t s_Run3Hash = platform::NameHash("Run3");
    static constexpr std::uint32_t s_DeathHash = platform::NameHash("Death");

    platform::Ref<platform::Animator> animator;
    std::vector<platform::AudioClipPtr> movingSound;
    platform::Ref<TrackSegment> m_OwnSegement;
    bool m_Ready = false;
    bool m_IsMoving = false;
    platform::Ref<platform::AudioSource> m_Audio;
    int NOfRunAnimations = 1;
    bool forceToCenter = true;
    float triggerPercentage = 100;

    platform::Routine Spawn(platform::Ref<TrackSegment> segment, float t) override;
    void Setup() override { m_Ready = true; }
    void Impacted() override;
    const char* TypeName() const override { return "ProximityTriggeredObstacle"; }

    // The run trigger for a draw k from 0 to NOfRunAnimations - 1.
    static std::uint32_t RunTriggerFor(int k);
    // True when the run controller's next segment ahead of the donut is this copy's own.
    bool OwnSegmentIsNext() const;

protected:
    void Awake() override;
    void Update() override;
    // The run animation and the looped moving sound; marks the copy as woken.
    void WakeUp();
};

}  // namespace game
