/*
 * Registers five component types with the reflection registry, tying each field name to a member
 * pointer. The cannon and the turret name ProximityTriggeredObstacle as their base, which in turn
 * names Obstacle, so they list just the fields they add. Run-time state such as m_Ready,
 * m_IsMoving and m_OwnSegement has no entry.
 */
#include "obstacles/ShooterTypes.h"

#include "obstacles/CannonObstacle.h"
#include "obstacles/LookAtPlayer.h"
#include "obstacles/Obstacle.h"
#include "obstacles/Projectile.h"
#include "obstacles/ProximityTriggeredObstacle.h"
#include "obstacles/TurretObstacle.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/content/Reflection.h"

namespace game {

using platform::TypeRegistry;

void RegisterShooterTypes() {
    // The strings are the names the registry knows: a member can be renamed in C++ while its
    // string stays, but changing a string breaks content that uses the old one.
    TypeRegistry::Register<ProximityTriggeredObstacle>("ProximityTriggeredObstacle")
        .Base<Obstacle>()
        .Field("animator", &ProximityTriggeredObstacle::animator)
        .Field("movingSound", &ProximityTriggeredObstacle::movingSound)
        .Field("NOfRunAnimations", &ProximityTriggeredObstacle::NOfRunAnimations)
        .Field("forceToCenter", &ProximityTriggeredObstacle::forceToCenter)
        .Field("triggerPercentage", &ProximityTriggeredObstacle::triggerPercentage);
    // munitions is a registered field here, unlike the turret's, which is counted from its
    // projectiles.
    TypeRegistry::Register<CannonObstacle>("CannonObstacle")
        .Base<ProximityTriggeredObstacle>()
        .Field("munitions", &CannonObstacle::munitions)
        .Field("projectile", &CannonObstacle::projectile)
        .Field("minChargingDelay", &CannonObstacle::minChargingDelay)
        .Field("maxChargingDelay", &CannonObstacle::maxChargingDelay)
        .Field("minTimeBetweenShots", &CannonObstacle::minTimeBetweenShots)
        .Field("maxTimeBetweenShots", &CannonObstacle::maxTimeBetweenShots);
    // projectile1, projectile2 and munitions have no entry because TurretObstacle::Start
    // overwrites them from projectiles.
    TypeRegistry::Register<TurretObstacle>("TurretObstacle")
        .Base<ProximityTriggeredObstacle>()
        .Field("lookAtPlayer", &TurretObstacle::lookAtPlayer)
        .Field("projectiles", &TurretObstacle::projectiles)
        .Field("minSpinningDelay", &TurretObstacle::minSpinningDelay)
        .Field("maxSpinningDelay", &TurretObstacle::maxSpinningDelay)
        .Field("minFireDelay", &TurretObstacle::minFireDelay)
        .Field("maxFireDelay", &TurretObstacle::maxFireDelay)
        .Field("minTimeBetweenShots", &TurretObstacle::minTimeBetweenShots)
        .Field("maxTimeBetweenShots", &TurretObstacle::maxTimeBetweenShots)
        .Field("FireEjectorAnimation", &TurretObstacle::FireEjectorAnimation);
    // There is no Base call, as Projectile derives directly from platform::Component.
    TypeRegistry::Register<Projectile>("Projectile")
        .Field("impactedSound", &Projectile::impactedSound)
        .Field("fired", &Projectile::fired)
        .Field("pSpeed", &Projectile::pSpeed)
        .Field("IDDangerType", &Projectile::IDDangerType)
        .Field("hitScore", &Projectile::hitScore)
        .Field("animator", &Projectile::animator);
    // TurretObstacle::Start sets activated on its own aim, whatever value this field was given.
    TypeRegistry::Register<LookAtPlayer>("LookAtPlayer")
        .Field("speed", &LookAtPlayer::speed)
        .Field("activated", &LookAtPlayer::activated);
}

}  // namespace game
