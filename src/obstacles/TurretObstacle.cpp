/*
 * Start finds the aim and the first two projectiles, counts the munitions and arms both spin
 * timers. Update ticks the timers, then waits for the copy's segment to be next on a moving track
 * and calls StartFiring once, guarded by m_IsMoving. From there Fire1 and Fire2 each arm the
 * other's timer, so shots alternate until the munitions run out.
 */
#include "obstacles/TurretObstacle.h"

#include <string>

#include "obstacles/LookAtPlayer.h"
#include "obstacles/Projectile.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/animation/Animation.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace game {

namespace {
Projectile* ProjectileOf(const std::vector<platform::Ref<platform::GameObject>>& shots, std::size_t i) {
    // An index past the end and an empty handle both give null, so a turret with one shot leaves
    // projectile2 empty.
    const platform::GameObject* shot = i < shots.size() ? shots[i].get() : nullptr;
    return shot ? shot->GetComponent<Projectile>() : nullptr;
}
}  // namespace

void TurretObstacle::Start() {
    if (!lookAtPlayer) lookAtPlayer = gameObject().GetComponentInChildren<LookAtPlayer>(true);
    if (LookAtPlayer* look = lookAtPlayer.get()) look->activated = true;
    projectile1 = ProjectileOf(projectiles, 0);
    projectile2 = ProjectileOf(projectiles, 1);
    munitions = static_cast<int>(projectiles.size());
    // Makes the turret ready even when Spawn did not place it; Update still holds back until
    // m_OwnSegement is set.
    Setup();
    platform::Random& random = TrackManager::RunRandom();
    // Armed first because the second timer adds m_Spin1.remaining: draws of 1 and 2 seconds give
    // timers of 1 and 3.
    m_Spin1.Arm(random.Range(minSpinningDelay, maxSpinningDelay));
    // The second starts its own delay after the first has spun up.
    m_Spin2.Arm(m_Spin1.remaining + random.Range(minSpinningDelay, maxSpinningDelay));
}

void TurretObstacle::Update() {
    // Ticked ahead of the early returns, since the firing timers have to go on running after
    // m_IsMoving is set.
    TickTimers(platform::Time::deltaTime());
    if (!m_OwnSegement) {
        // Once is enough to tell a misplaced template; every frame would drown the log.
        if (!m_ReportedNoSegment) platform::Log::Info("own segment not found");
        m_ReportedNoSegment = true;
        return;
    }
    if (m_IsMoving || !m_Ready) return;
    const TrackManager* track = TrackManager::instance();
    if (!track || !track->isMoving() || !OwnSegmentIsNext()) return;
    // This Update replaces the base one, so triggerPercentage plays no part in when a turret
    // starts.
    m_IsMoving = true;
    StartFiring();
}

void TurretObstacle::TickTimers(float dt) {
    if (m_Spin1.Tick(dt)) {
        if (Projectile* shot = projectile1.get()) shot->StartSpinning();
    }
    if (m_Spin2.Tick(dt)) {
        if (Projectile* shot = projectile2.get()) shot->StartSpinning();
    }
    if (m_Fire1.Tick(dt)) Fire1();
    if (m_Fire2.Tick(dt)) Fire2();
}

void TurretObstacle::StartFiring() {
    platform::Random& random = TrackManager::RunRandom();
    const int n = random.Range(0, static_cast<int>(projectiles.size()) - 1);
    platform::Log::Info(std::string("N:").append(std::to_string(n)));
    // With two projectiles n is 0 or 1 and decides which shot goes first.
    ShotTimer& first = n <= 0 ? m_Fire1 : m_Fire2;
    first.Arm(random.Range(minFireDelay, maxFireDelay));
}

void TurretObstacle::Fire1() { Fire(projectile1.get(), "Fire1, munitions left: ", m_Fire2); }
void TurretObstacle::Fire2() { Fire(projectile2.get(), "Fire2, munitions left: ", m_Fire1); }

void TurretObstacle::Fire(Projectile* shot, const char* logPrefix, ShotTimer& next) {
    // This ends the alternation. With two munitions, Fire1 leaves 1 and arms m_Fire2, Fire2 leaves
    // 0 and arms m_Fire1, and the next Fire1 returns here without arming anything.
    if (munitions <= 0) return;
    // A missing shot still uses up a munition and hands over to the other timer.
    if (shot) shot->Fired();
    --munitions;
    next.Arm(TrackManager::RunRandom().Range(minTimeBetweenShots, maxTimeBetweenShots));
    platform::Log::Info(std::string(logPrefix).append(std::to_string(munitions)));
    if (platform::Animation* ejector = FireEjectorAnimation.get()) ejector->Play();
}

}  // namespace game
