#include "powerups/Consumable.h"

#include <utility>

#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "character/UpgradableProperty.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"

namespace game {

using platform::Log;

// --- values from the upgrade levels ----------------------------------------------------------

std::string Consumable::GetPropertyFullName(int propertyIndex) {
    propertyFullName = PropertyOwnerName() + ":" + std::to_string(propertyIndex);
    return propertyFullName;
}

const std::string& Consumable::PropertyOwnerName() const {
    m_OwnerName = GetConsumableName();
    return m_OwnerName;
}

Consumable::PropertyReading Consumable::ReadProperty(int propertyIndex) {
    // The template's own list first; content may also point the field at a shared one.
    if (UpgradableProperty* own = GetComponent<UpgradableProperty>()) upgradableProperty = own;
    const UpgradableProperty* list = upgradableProperty.get();
    const Property* property = list ? list->At(propertyIndex) : nullptr;
    if (!property) return {};

    PropertyReading reading;
    reading.found = true;
    reading.baseValue = property->baseValue;
    reading.upgradeValue = property->upgradeValue;
    reading.level = TryGetLevel(GetPropertyFullName(propertyIndex));
    valueBase = reading.baseValue;
    valueIncrease = reading.upgradeValue;
    valueFinal = reading.value();
    return reading;
}

bool Consumable::CheckPropertyCount(int needed) {
    if (UpgradableProperty* own = GetComponent<UpgradableProperty>()) upgradableProperty = own;
    const UpgradableProperty* list = upgradableProperty.get();
    const int count = list ? list->count() : 0;
    if (count >= needed) return true;
    Log::Error(Log::Format("The power-up {0} ({1}) has {2} upgradable properties but its kind reads {3}; the "
                           "missing ones count as 0.",
                           GetConsumableName(), gameObject().name, count, needed));
    return false;
}

void Consumable::SetUpConsumableValues(float icingMultiplier) {
    SetDuration(icingMultiplier);
    SetSpawnChance();
}

float Consumable::SetSpawnChance() { return SetSpawnChanceFrom(1); }

float Consumable::SetSpawnChanceFrom(int propertyIndex) {
    const PropertyReading chance = ReadProperty(propertyIndex);
    baseSpawnChance = chance.baseValue;
    spawnChanceIncrease = chance.upgradeValue;
    spawnChanceLevel = chance.level;
    selfSpawnChance = chance.value() / 100;
    return selfSpawnChance;
}

void Consumable::SetDuration(float icingMultiplier) {
    const PropertyReading reading = ReadProperty(0);
    baseDuration = reading.baseValue;
    durationIncrease = reading.upgradeValue;
    durationLevel = static_cast<float>(reading.level);
    // The icing stretches only what the upgrades add, never the base duration.
    duration = baseDuration + durationIncrease * durationLevel * icingMultiplier;
}

bool Consumable::CanBeUsed(CharacterInputController&) { return true; }

// --- the life cycle --------------------------------------------------------------------------

platform::Routine Consumable::Started(platform::Ref<CharacterInputController> c) {
    const platform::Ref<Consumable> self(this);
    m_Ended = false;
    m_SinceStart = 0;
    CharacterInputController* controller = c.get();
    if (!controller) co_return;
    if (activatedSound) {
        if (platform::AudioSource* source = controller->powerupSource()) {
            source->clip = activatedSound;
            source->Play();
        }
    }
    if (ActivatedParticleReference.empty()) co_return;

    // Copied: after the wait this power-up may be gone.
    const std::string key = ActivatedParticleReference.key;
    const platform::AsyncOperation op = platform::Assets::InstantiateAsync(key);
    co_await op.Wait();
    platform::GameObject* effect = op.gameObject();
    if (!effect) {
        Log::Warning(Log::Format("Unable to load consumable effect {0}.", key));
        co_return;
    }
    controller = c.get();
    if (!StillRunning(self) || !controller) {
        // Ended (or gone) while the effect was on its way: nobody would ever release it.
        platform::Assets::ReleaseInstance(effect);
        co_return;
    }
    AttachParticle(*effect, *controller);
}

void Consumable::AttachParticle(platform::GameObject& effect, CharacterInputController& c) {
    platform::ParticleSystem* particles = effect.GetComponentInChildren<platform::ParticleSystem>(true);
    if (!particles) {
        Log::Error(Log::Format("The activation effect {0} of {1} has no particle system; it is left out.",
                               ActivatedParticleReference.key, GetConsumableName()));
        platform::Assets::ReleaseInstance(&effect);
        return;
    }
    m_ParticleSpawned = particles;
    m_ParticleInstance = &effect;
    if (!particles->main.loop) {
        // Persistent, not on the controller: the effect must go even if the donut's object is
        // switched off before the effect's time is up.
        platform::Routines::StartPersistent(TimedRelease(platform::Ref<platform::GameObject>(&effect),
                                                         particles->main.duration));
    }
    // The template's own position becomes its offset from the body.
    const platform::Vector3 createdAt = effect.transform().position();
    if (CharacterCollider* body = c.characterCollider.get()) {
        effect.transform().SetParent(&body->transform(), true);
        effect.transform().SetLocalPosition(createdAt);
    }
}

void Consumable::Tick(CharacterInputController&) {
    // Game time: a paused game holds the power-up, a stopped world (a hit) does not.
    m_SinceStart += platform::Time::deltaTime();
    if (duration <= m_SinceStart) m_Active = false;
}

void Consumable::Ended(CharacterInputController& c) {
    m_Ended = true;
    const platform::ParticleSystem* particles = m_ParticleSpawned.get();
    platform::GameObject* instance = m_ParticleInstance.get();
    // A one-shot effect releases itself when its own time is up.
    if (particles && instance && particles->main.loop) platform::Assets::ReleaseInstance(instance);
    m_ParticleSpawned.reset();
    m_ParticleInstance.reset();

    platform::AudioSource* source = c.powerupSource();
    if (!source) return;
    if (activatedSound && source->clip == activatedSound && source->isPlaying()) source->Stop();
    RestartLastRunningSound(*source, c);
}

void Consumable::RestartLastRunningSound(platform::AudioSource& source, const CharacterInputController& c) const {
    // Ended power-ups are skipped as well as inactive ones: when a run's clean-up ends them all
    // while each still reads active, none may bring its sound back after the last has gone.
    platform::AudioClipPtr last;
    for (const platform::Ref<Consumable>& ref : c.m_ActiveConsumables) {
        const Consumable* other = ref.get();
        if (!other || other == this || other->m_Ended || !other->m_Active || !other->activatedSound) continue;
        last = other->activatedSound;
    }
    if (!last) return;
    source.clip = std::move(last);
    source.Play();
}

platform::Routine Consumable::TimedRelease(platform::Ref<platform::GameObject> obj, float time) {
    co_await platform::WaitForSeconds(time);
    if (platform::GameObject* o = obj.get()) platform::Assets::ReleaseInstance(o);
}

}  // namespace game
