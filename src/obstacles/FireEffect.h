#pragma once
// A burner's flame: the particle effect on this object (and its children) with the three controls
// a hob needs. Lighting restarts the effect from the start of its cycle so a relit burner flares up
// instead of resuming a half-faded plume; putting it out stops emitting and lets the last flames
// rise away. A flame with a duration dies out by itself that long after it was lit.
#include "platform/Component.h"
#include "platform/Routine.h"

namespace platform {
class ParticleSystem;
}

namespace game {

class FireEffect : public platform::Component {
public:
    // Seconds a lit flame burns before it dies out by itself; 0 or less burns until put out.
    float duration = 0;

    void SetDuration(float seconds) { duration = seconds; }
    void Restart();
    void Stop();
    bool isBurning() const { return m_Burning; }

private:
    platform::ParticleSystem* Flames() const;
    platform::Routine BurnOut(float seconds);

    platform::RoutineHandle m_BurnOut;
    bool m_Burning = false;
};

}  // namespace game
