/*
 * A two-step cycle driven by one timer: Setup arms it, Update waits for it to run out, and
 * Charging and Reload each name the other as next and arm it again. The projectile is reused, so
 * Reload resets it before the next shot.
 */
#include "obstacles/CannonObstacle.h"

#include "obstacles/Projectile.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/animation/Animator.h"
#include "track/TrackManager.h"

namespace game {

void CannonObstacle::Start() {
    if (projectileScript) return;
    if (platform::GameObject* shot = projectile.get()) projectileScript = shot->GetComponent<Projectile>();
}

void CannonObstacle::Setup() {
    m_Next = Step::Charging;
    m_Timer.Arm(TrackManager::RunRandom().Range(minChargingDelay, maxChargingDelay));
}

void CannonObstacle::Update() {
    if (!m_Timer.Tick(platform::Time::deltaTime())) return;
    if (m_Next == Step::Charging) Charging();
    else Reload();
}

void CannonObstacle::Charging() {
    // Leaves the timer unarmed, which ends the cycle. The last shot is still reloaded first.
    if (munitions <= 0) return;
    if (platform::Animator* a = animator.get()) a->SetTrigger(s_RunHash);
    // The cycle may run before the engine has started this copy (its first frame).
    if (!projectileScript) Start();
    if (Projectile* shot = projectileScript.get()) shot->StartSCharging();
    --munitions;
    m_Next = Step::Reload;
    // The 1 taken off is the reload time that follows: limits of 3 and 5 wait 2 to 4 here, then 1,
    // so shots are 3 to 5 seconds apart.
    m_Timer.Arm(TrackManager::RunRandom().Range(minTimeBetweenShots - 1, maxTimeBetweenShots - 1));
    platform::Log::Info("Fire!");
}

void CannonObstacle::Reload() {
    m_Next = Step::Charging;
    m_Timer.Arm(k_ReloadTime);
    if (platform::Animator* a = animator.get()) a->SetTrigger(s_ReloadHash);
    if (Projectile* shot = projectileScript.get()) shot->Reset();
}

}  // namespace game
