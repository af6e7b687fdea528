/*
 * Carries one reusable shot through charging, flight and reload. StartSCharging arms a timer that
 * Update ticks; when it runs out, Fired sets the flag that lets Update move the shot. Start
 * records the parent, the local z and whether a rigid body was present, and Reset relies on these
 * to make the shot ready again.
 */
#include "obstacles/Projectile.h"

#include "obstacles/Obstacle.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "track/TrackManager.h"

namespace game {

void Projectile::Start() {
    // Reset may already have run this; a second pass could record a changed parent or position as
    // the home.
    if (m_Started) return;
    if (!animator) animator = gameObject().GetComponentInChildren<platform::Animator>(true);
    const platform::Transform* parent = transform().parent();
    m_Home = parent ? &parent->gameObject() : nullptr;
    zPosition = transform().localPosition().z;
    m_HadBody = GetComponent<platform::Rigidbody>() != nullptr;
    m_Started = true;
}

void Projectile::Update() {
    // Ticked before the flag is tested, so the shot moves in the same frame its charge ends.
    if (m_Charging.Tick(platform::Time::deltaTime())) Fired();
    if (!fired) return;
    platform::Transform& t = transform();
    // Flight goes against the shot's own forward axis: a pSpeed of 10 over 0.02 s moves it 0.2
    // units backwards.
    t.SetPosition(t.position() - t.forward() * (pSpeed * platform::Time::deltaTime()));
}

void Projectile::SetTrigger(std::uint32_t hash) {
    if (platform::Animator* a = animator.get()) a->SetTrigger(hash);
}

void Projectile::StartSpinning() { SetTrigger(s_RunHash); }

void Projectile::StartSCharging() {
    SetTrigger(s_RunHash);
    m_Charging.Arm(k_ChargingTime);
}

void Projectile::Fired() {
    // A turret's shots wait on its turning head: once in flight they must not swing with it, so
    // they fly on from the shooter's own, unturned, node.
    platform::GameObject* home = m_Home.get();
    const Obstacle* shooter = home ? home->GetComponentInParent<Obstacle>() : nullptr;
    if (shooter && home != &shooter->gameObject()) transform().SetParent(&shooter->transform(), true);
    fired = true;
}

void Projectile::Reset() {
    // A charge still running would otherwise fire the shot again after it was put back.
    m_Charging.Cancel();
    if (!m_Started) Start();
    platform::Transform& t = transform();
    // Reparenting comes before the z is restored, because zPosition was measured in the home's
    // space.
    if (platform::GameObject* home = m_Home.get(); home && t.parent() != &home->transform()) {
        t.SetParent(&home->transform(), true);
    }
    platform::Vector3 local = t.localPosition();
    local.z = zPosition;
    t.SetLocalPosition(local);
    fired = false;
    Rearm();
    SetTrigger(s_ReloadHash);
}

void Projectile::Rearm() {
    auto* body = GetComponent<platform::Rigidbody>();
    // Only a body added since Start is removed; one the shot began with stays.
    if (body && !m_HadBody) {
        // Held still until it goes at the end of the frame.
        body->isKinematic = true;
        body->useGravity = false;
        gameObject().scene().Destroy(body);
    }
    if (auto* collider = GetComponent<platform::Collider>()) {
        collider->SetIsTrigger(true);
        collider->SetEnabled(true);
    }
    if (platform::Animator* a = animator.get()) a->SetEnabled(true);
}

void Projectile::Impacted() {
    if (platform::Animator* a = animator.get()) {
        a->SetTrigger(TrackManager::RunRandom().Range(0, 1) == 0 ? s_DeathHash : s_Death2Hash);
    }
    auto* source = GetComponent<platform::AudioSource>();
    if (!source || !impactedSound) return;
    source->Stop();
    source->loop = false;
    source->clip = impactedSound;
    source->Play();
}

}  // namespace game
