#pragma once
// The hob bank: three lanes of three burners. A lane either holds a moka pot on one lit burner,
// which never moves, or a flame that hops between its burners every `switchTime` seconds with
// sparks announcing where it goes next. Burner (lane l, position p) is entry l * 3 + p of the
// arrays. The colliders sit on this object so the bank hears the donut touching any burner.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace platform {
class Collider;
class GameObject;
class ParticleSystem;
}  // namespace platform

namespace game {

class FireEffect;

class LargeHobFires : public platform::Component {
public:
    static constexpr int k_Lanes = 3;
    static constexpr int k_Positions = 3;
    // The flame rhythm once the donut has touched the bank: far slower than any stretch of track.
    static constexpr float k_TouchedSwitchTime = 40;

    std::vector<platform::Ref<platform::GameObject>> mokas;
    std::vector<platform::Ref<FireEffect>> fireScripts;
    std::vector<platform::Ref<platform::Collider>> fireColliders;
    std::vector<platform::Ref<platform::ParticleSystem>> sparkParticles;
    float mokaSpawnPercentage = 50;
    float switchTime = 4;
    float flameDelayAfterSparks = 0.5f;

    void OnTriggerEnter(platform::Collider& other) override;
    // Lanes whose flame moves (no moka pot), for the bot and tests.
    int movingLaneCount() const { return m_MovingLanes; }

protected:
    void Start() override;

private:
    platform::Routine MoveFlame(int lane);
    platform::Routine PutOutAfterTouch();
    // Lights (lane, position), switches its collider on and puts the lane's other burners out.
    void LightOnly(int lane, int position, bool putOthersOut);

    int m_MovingLanes = 0;
};

}  // namespace game
