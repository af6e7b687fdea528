#pragma once
// A two-burner gas hob whose flame jumps from one burner to the other on a fixed rhythm: sparks
// on the cold burner first, then the flame moves, and the burner that just went out stays harmful
// a moment longer (its collider follows the flame after `colliderSwitchDelay`). The colliders sit
// on the hob's own object so the hob hears the donut touching either burner.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace platform {
class Collider;
class ParticleSystem;
}  // namespace platform

namespace game {

class FireEffect;

class HobFire : public platform::Component {
public:
    static constexpr int k_BurnerCount = 2;
    // How long a hob stays out after the donut has touched it.
    static constexpr float k_TouchedOutTime = 40;

    std::vector<platform::Ref<FireEffect>> fireScripts;
    std::vector<platform::Ref<platform::Collider>> fireColliders;
    std::vector<platform::Ref<platform::ParticleSystem>> sparkParticles;
    float fireSwitchTime = 2;
    float flameDelayAfterSparks = 0.5f;
    float colliderSwitchDelay = 0.5f;
    int i = 0;

    void OnTriggerEnter(platform::Collider& other) override;
    // The rhythm fixed when the hob started.
    float switchPeriod() const { return m_Period; }

protected:
    void Start() override;

private:
    platform::Routine Switching(float firstWait);
    platform::Routine FireSwitch();
    void Light(int burner);
    void PutOut(int burner);
    void SetColliderOn(int burner, bool on);
    void StopSparks();
    void PlaySparks(int burner);

    float m_Period = 2;
};

}  // namespace game
