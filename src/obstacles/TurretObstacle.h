#pragma once
// A shooter whose head follows the donut and fires each of its projectiles once, alternately,
// from the moment its segment is the next one ahead.
#include <cstdint>
#include <vector>

#include "obstacles/ProximityTriggeredObstacle.h"
#include "obstacles/ShotTimer.h"

namespace platform {
class Animation;
}

namespace game {

class LookAtPlayer;
class Projectile;

class TurretObstacle : public ProximityTriggeredObstacle {
public:
    platform::Ref<LookAtPlayer> lookAtPlayer;
    std::vector<platform::Ref<platform::GameObject>> projectiles;
    float minSpinningDelay = 0;
    float maxSpinningDelay = 0;
    float minFireDelay = 0;
    float maxFireDelay = 0;
    float minTimeBetweenShots = 0;
    float maxTimeBetweenShots = 0;
    platform::Ref<platform::Animation> FireEjectorAnimation;
    platform::Ref<Projectile> projectile1;
    platform::Ref<Projectile> projectile2;
    int munitions = 0;

    const char* TypeName() const override { return "TurretObstacle"; }

    void Fire1();
    void Fire2();

protected:
    void Start() override;
    void Update() override;

private:
    void StartFiring();
    void Fire(Projectile* shot, const char* logPrefix, ShotTimer& next);
    void TickTimers(float dt);

    ShotTimer m_Spin1, m_Spin2, m_Fire1, m_Fire2;
    bool m_ReportedNoSegment = false;
};

}  // namespace game
