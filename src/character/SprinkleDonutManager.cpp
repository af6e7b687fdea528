#include "character/SprinkleDonutManager.h"

#include <algorithm>
#include <vector>

#include "character/CharacterCollider.h"
#include "platform/GameObject.h"

namespace game {

void SprinkleDonutManager::Start() {
    ApplyLimit();
    // The coat thickens with every pickup up to the collider's cap: its particles get their room
    // now, not a little at a time during the run.
    const int n = static_cast<int>(m_Systems.size());
    for (platform::ParticleSystem* system : m_Systems)
        system->Reserve((CharacterCollider::k_MaxShownSprinkles + n - 1) / n);
}

void SprinkleDonutManager::SetBehaviour(bool uIcing) {
    usingIcing = uIcing;
    if (platform::ParticleSystem* system = sprinkleSystem.get()) {
        system->Stop();
        if (uIcing) {
            system->Clear();
            system->Play();
        }
    }
    UpdateCount(0);
}

void SprinkleDonutManager::UpdateCount(int count) {
    m_count = std::max(0, count);
    ApplyLimit();
}

void SprinkleDonutManager::ApplyLimit() {
    platform::ParticleSystem* system = sprinkleSystem.get();
    if (!system) return;
    std::vector<platform::ParticleSystem*>& systems = m_Systems;
    systems.clear();
    system->gameObject().GetComponentsInChildren(systems, true);
    // The limit is the whole coat's: it is shared out among the colours so the donut shows
    // exactly m_count sprinkles, not that many of each colour.
    const int n = static_cast<int>(systems.size());
    for (int i = 0; i < n; ++i) systems[static_cast<std::size_t>(i)]->main.maxParticles = m_count / n + (i < m_count % n ? 1 : 0);
}

}  // namespace game
