#pragma once
// A missile flies down one lane towards the donut. It waits, placed and facing the oncoming donut,
// until its own segment is the next one ahead of the donut, then flies at its own speed on top of
// the run's, so the gap closes faster than the player is used to.
#include <cstdint>
#include <vector>

#include "obstacles/Obstacle.h"
#include "platform/Hash.h"

namespace platform {
class Animator;
class AudioSource;
}  // namespace platform

namespace game {

class Missile : public Obstacle {
public:
    static constexpr int k_LeftMostLaneIndex = -1;
    static constexpr int k_RightMostLaneIndex = 1;
    static constexpr float k_Speed = 5;
    static constexpr std::uint32_t s_RunHash = platform::NameHash("Run");
    static constexpr std::uint32_t s_DeathHash = platform::NameHash("Death");

    platform::Ref<platform::Animator> animator;
    std::vector<platform::AudioClipPtr> movingSound;
    platform::Ref<TrackSegment> m_OwnSegement;
    bool m_Ready = false;
    bool m_IsMoving = false;
    platform::Ref<platform::AudioSource> m_Audio;
    bool forceToCenter = false;
    bool forceSpeed = false;
    float forcedSpeed = 3.5f;
    float usedSpeed = 5;

    platform::Routine Spawn(platform::Ref<TrackSegment> segment, float t) override;
    void Setup() override { m_Ready = true; }
    void Impacted() override;
    const char* TypeName() const override { return "Missile"; }

    // True when the run controller's next segment ahead of the donut is this copy's own.
    bool OwnSegmentIsNext() const;

protected:
    void Awake() override;
    void Update() override;

private:
    // The run animation and the looped flight sound; from now on the missile flies.
    void Launch();
};

}  // namespace game
