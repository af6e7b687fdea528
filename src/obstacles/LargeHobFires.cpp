/*
 * Runs the burners lane by lane. Start draws for each lane whether a moka pot holds the flame in
 * place or a MoveFlame routine keeps moving it, and both cases go through LightOnly, which keeps
 * flame and collider together. A touch by the player starts PutOutAfterTouch, which turns the
 * burners off and slows the routines through the shared switchTime.
 */
#include "obstacles/LargeHobFires.h"

#include <string>

#include "obstacles/FireEffect.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "track/TrackManager.h"

namespace game {

namespace {

// Gives null for an index outside the list as well as for an empty entry, so callers need a single
// check.
template <class T>
T* At(const std::vector<platform::Ref<T>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

int Burner(int lane, int position) { return lane * LargeHobFires::k_Positions + position; }

}  // namespace

void LargeHobFires::Start() {
    platform::Random& random = TrackManager::RunRandom();
    m_MovingLanes = 0;
    for (int lane = 0; lane < k_Lanes; ++lane) {
        const int r = random.Range(0, 99);
        platform::GameObject* moka = At(mokas, lane);
        // r runs from 0 to 99, so at 50 percent the values 50 to 99 bring a pot; 0 percent never
        // does and 100 always does.
        const bool hasMoka = static_cast<float>(r) >= 100 - mokaSpawnPercentage;
        const int p = random.Range(0, k_Positions - 1);
        if (hasMoka) {
            // Drawn even when the lane has no pot object, so the run's generator moves on by the
            // same number of draws.
            const int spin = random.Range(0, 359);
            if (moka) {
                moka->SetActive(true);
                platform::Transform& pot = moka->transform();
                if (FireEffect* fire = At(fireScripts, Burner(lane, p))) pot.SetPosition(fire->transform().position());
                pot.SetRotation(glm::angleAxis(glm::radians(static_cast<float>(spin)), platform::kVectorUp));
            }
            LightOnly(lane, p, false);
            continue;
        }
        if (moka) moka->SetActive(false);
        LightOnly(lane, p, false);
        ++m_MovingLanes;
        StartRoutine(MoveFlame(lane));
    }
}

platform::Routine LargeHobFires::MoveFlame(int lane) {
    co_await platform::WaitForSeconds(switchTime);
    for (;;) {
        // The current burner may be drawn again; the flame then restarts where it is. With the
        // default times, a pass takes 0.5 + 4 = 4.5 seconds.
        const int q = TrackManager::RunRandom().Range(0, k_Positions - 1);
        for (int p = 0; p < k_Positions; ++p)
            if (platform::ParticleSystem* sparks = At(sparkParticles, Burner(lane, p))) sparks->Stop();
        if (platform::ParticleSystem* sparks = At(sparkParticles, Burner(lane, q))) sparks->Play();
        co_await platform::WaitForSeconds(flameDelayAfterSparks);
        LightOnly(lane, q, true);
        platform::Log::Info(std::string("switching fire in lane ")
                                .append(std::to_string(lane))
                                .append(" to position ")
                                .append(std::to_string(q)));
        // switchTime is read afresh on each pass, which is how a touch slows the lanes without
        // stopping their routines.
        co_await platform::WaitForSeconds(switchTime);
    }
}

// Without putOthersOut, only burners already burning are stopped; with it, the others are stopped
// regardless. Colliders are switched either way, even where the fire entry is empty.
void LargeHobFires::LightOnly(int lane, int position, bool putOthersOut) {
    for (int p = 0; p < k_Positions; ++p) {
        const int b = Burner(lane, p);
        const bool lit = p == position;
        if (platform::Collider* collider = At(fireColliders, b)) collider->SetEnabled(lit);
        FireEffect* fire = At(fireScripts, b);
        if (!fire) continue;
        if (lit) fire->Restart();
        else if (putOthersOut || fire->isBurning()) fire->Stop();
    }
}

void LargeHobFires::OnTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    StartRoutine(PutOutAfterTouch());
}

platform::Routine LargeHobFires::PutOutAfterTouch() {
    // The colliders go off at once so the burners stop registering touches, while the flames stay
    // visible for another second.
    for (const auto& collider : fireColliders)
        if (collider) collider->SetEnabled(false);
    switchTime = k_TouchedSwitchTime;
    co_await platform::WaitForSeconds(1);
    for (const auto& fire : fireScripts)
        if (fire) fire->Stop();
}

}  // namespace game
