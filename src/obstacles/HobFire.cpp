#include "obstacles/HobFire.h"

#include <string>

#include "obstacles/FireEffect.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "track/TrackManager.h"

namespace game {

namespace {

template <class T>
T* At(const std::vector<platform::Ref<T>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

}  // namespace

void HobFire::Start() {
    i = TrackManager::RunRandom().Range(0, 1);
    platform::Log::Info(std::string("i is ").append(std::to_string(i)));
    // A flame must last until the next one is lit, which is a spark delay after the switch: with
    // the bare switch time the first flame would die half a second early and leave its burner
    // harmful with nothing to show for it.
    for (const auto& fire : fireScripts)
        if (fire) fire->SetDuration(fireSwitchTime + flameDelayAfterSparks);
    const int other = 1 - i;
    Light(i);
    PutOut(other);
    SetColliderOn(i, true);
    SetColliderOn(other, false);
    m_Period = fireSwitchTime;
    StartRoutine(Switching(m_Period));
}

platform::Routine HobFire::Switching(float firstWait) {
    co_await platform::WaitForSeconds(firstWait);
    for (;;) {
        // Each switch runs on its own so a long spark delay never pushes the rhythm back.
        StartRoutine(FireSwitch());
        co_await platform::WaitForSeconds(m_Period);
    }
}

platform::Routine HobFire::FireSwitch() {
    const int next = 1 - i;
    StopSparks();
    PlaySparks(next);
    co_await platform::WaitForSeconds(flameDelayAfterSparks);
    const int previous = i;
    Light(next);
    PutOut(previous);
    i = next;
    co_await platform::WaitForSeconds(colliderSwitchDelay);
    // The colliders are set to match the flame rather than flipped: after the hob has been put
    // out both are off, and flipping them would leave both burners harmful behind one flame.
    SetColliderOn(i, true);
    SetColliderOn(1 - i, false);
}

void HobFire::OnTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    // A hob the donut has run into goes out and stays out long enough for the donut to be well
    // past it: relighting at the next switch would put a fresh flame right where the donut is
    // getting up. It then takes up its old rhythm again, cold burner first.
    StopAllRoutines();
    for (int b = 0; b < k_BurnerCount; ++b) {
        PutOut(b);
        SetColliderOn(b, false);
        if (platform::ParticleSystem* sparks = At(sparkParticles, b)) {
            sparks->Stop();
            sparks->Play();
        }
    }
    fireSwitchTime = k_TouchedOutTime;
    StartRoutine(Switching(fireSwitchTime));
}

void HobFire::Light(int burner) {
    if (FireEffect* fire = At(fireScripts, burner)) fire->Restart();
}

void HobFire::PutOut(int burner) {
    if (FireEffect* fire = At(fireScripts, burner)) fire->Stop();
}

void HobFire::SetColliderOn(int burner, bool on) {
    if (platform::Collider* collider = At(fireColliders, burner)) collider->SetEnabled(on);
}

void HobFire::StopSparks() {
    for (const auto& sparks : sparkParticles)
        if (sparks) sparks->Stop();
}

void HobFire::PlaySparks(int burner) {
    if (platform::ParticleSystem* sparks = At(sparkParticles, burner)) sparks->Play();
}

}  // namespace game
