#pragma once
// A shooter that fires its one projectile again and again on a timer from the moment it is placed,
// whatever the donut's distance: charge, fire, reload, until its munitions are spent.
#include <cstdint>

#include "obstacles/ProximityTriggeredObstacle.h"
#include "obstacles/ShotTimer.h"

namespace game {

class Projectile;

class CannonObstacle : public ProximityTriggeredObstacle {
public:
    static constexpr float k_ReloadTime = 1;
    static constexpr std::uint32_t s_ReloadHash = platform::NameHash("Reload");

    int munitions = 3;
    platform::Ref<platform::GameObject> projectile;
    float minChargingDelay = 0;
    float maxChargingDelay = 0;
    float minTimeBetweenShots = 0;
    float maxTimeBetweenShots = 0;
    platform::Ref<Projectile> projectileScript;

    // Starts the firing cycle; the cannon is never "ready" for the proximity wake-up.
    void Setup() override;
    const char* TypeName() const override { return "CannonObstacle"; }

    void Charging();
    void Reload();

protected:
    void Start() override;
    void Update() override;

private:
    enum class Step : std::uint8_t { Charging, Reload };
    ShotTimer m_Timer;
    Step m_Next = Step::Charging;
};

}  // namespace game
