#pragma once
// A piece that sweeps sideways across all three lanes, from the right lane to the left and back,
// at a pace drawn for each copy. The sweep runs on game time alone, so it keeps going while the
// run is stopped; a hit stops it where it is. The kinds differ only in their death trigger.
#include <cstdint>
#include <vector>

#include "obstacles/Obstacle.h"

namespace platform {
class Animator;
class AudioSource;
}  // namespace platform

namespace game {

class Patroller : public Obstacle {
public:
    static constexpr float k_LaneOffsetToFullWidth = 2;

    float minTime = 2;
    float maxTime = 5;
    platform::Ref<platform::Animator> animator;
    std::vector<platform::AudioClipPtr> patrollingSound;
    platform::Ref<TrackSegment> m_Segement;
    platform::Vector3 m_OriginalPosition{0, 0, 0};
    float m_MaxSpeed = 0;
    float m_CurrentPos = 0;
    platform::Ref<platform::AudioSource> m_Audio;
    bool m_isMoving = false;

    platform::Routine Spawn(platform::Ref<TrackSegment> segment, float t) override;
    void Setup() override;
    void Impacted() override;

    // Rises from 0 to length and falls back to 0, over and over, as x grows from 0.
    static float PingPong(float x, float length);
    // The width of the sweep, in the segment's units: from the right lane to the left one.
    float sweepWidth() const { return k_LaneOffsetToFullWidth * LaneOffset(); }

protected:
    void Update() override;
    virtual std::uint32_t DeathTrigger() const = 0;

private:
    // The run controller's lane spacing (its segment's, else the current one's); 1 with none, as
    // on a scene laid out by hand.
    float LaneOffset() const;
    // The copy's right-hand direction in its parent's space, the space its local position is in.
    platform::Vector3 LocalRight() const;
    void StartSound();
};

}  // namespace game
