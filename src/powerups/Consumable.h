#pragma once
// Power-ups ("consumables"): a pickup, or the reserve power-up carried from the menu, that gives
// the donut a timed effect. The base holds what all kinds share: prices, the upgrade-driven
// duration and spawn chance, and the timed life cycle (started, ticked each frame, ended) with the
// activation sound and effect. The kinds are saved by number in the profile: never renumber.
#include <string>
#include <string_view>

#include "character/PropertyOwner.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Reflection.h"
#include "profile/ConsumableType.h"

namespace platform {
class AudioSource;
class GameObject;
class ParticleSystem;
}  // namespace platform

namespace game {

class CharacterInputController;

class Consumable : public PropertyOwner {
public:
    // Defined with the profile, which stores the stock by kind; every Part names it through here.
    using ConsumableType = game::ConsumableType;

    // The enumeration names as text ("COIN_MAG"); tools and logs use them.
    static std::string_view TypeName(ConsumableType type) { return ConsumableTypeName(type); }

    std::string description;
    std::string upgradeDescription;
    // Sprite key of the shop, loadout and run-screen icon.
    std::string icon;
    platform::AudioClipPtr activatedSound;
    platform::AssetRef ActivatedParticleReference;
    bool canBeSpawned = true;
    bool m_Active = true;
    float m_SinceStart = 0;
    platform::Ref<platform::ParticleSystem> m_ParticleSpawned;
    int cost = 100;
    int premiumCandyCost = 0;
    int premiumStarCost = 0;
    float baseDuration = 0;
    float durationLevel = 0;
    float durationIncrease = 0;
    float duration = 0;
    float baseSpawnChance = 0;
    float spawnChanceIncrease = 0;
    int spawnChanceLevel = 0;
    float selfSpawnChance = 0;
    int megaBonusLevel = 0;

    bool active() const { return m_Active; }
    float timeActive() const { return m_SinceStart; }
    float GetDuration() const { return duration; }
    void ResetTime() { m_SinceStart = 0; }
    // True once Ended has run: whatever a start still had in flight must not take effect then.
    bool hasEnded() const { return m_Ended; }

    virtual ConsumableType GetConsumableType() const = 0;
    virtual std::string GetConsumableName() const = 0;
    virtual int GetPrice() const { return cost; }
    virtual int GetPremiumCandyCost() const { return premiumCandyCost; }
    virtual int GetPremiumStarCost() const { return premiumStarCost; }
    // Every kind overrides these two; the base versions (duration, then spawn chance from
    // property 1) only keep a bare catalogue entry usable.
    virtual void SetUpConsumableValues(float icingMultiplier);
    virtual float SetSpawnChance();
    virtual void SetDuration(float icingMultiplier);
    virtual bool CanBeUsed(CharacterInputController& c);
    virtual platform::Routine Started(platform::Ref<CharacterInputController> c);
    virtual void Tick(CharacterInputController& c);
    virtual void Ended(CharacterInputController& c);

    // The level key "<kind name>:<index>", kept in `propertyFullName`. Unlike a character's, a
    // power-up's key is not logged: the spawner asks for it on every placement.
    std::string GetPropertyFullName(int propertyIndex);

    // Waits `time` seconds of game time, then releases `obj` to the asset catalogue.
    platform::Routine TimedRelease(platform::Ref<platform::GameObject> obj, float time);

    const std::string& PropertyOwnerName() const override;

protected:
    // One property of the template's list at the profile's level. A property the list lacks
    // reads as 0 at level 0 and creates no level key (the kind's count check reports it).
    struct PropertyReading {
        float baseValue = 0;
        float upgradeValue = 0;
        int level = 0;
        bool found = false;
        float value() const { return baseValue + upgradeValue * static_cast<float>(level); }
    };
    PropertyReading ReadProperty(int propertyIndex);
    // Logs a content error when the template carries fewer properties than its kind reads.
    bool CheckPropertyCount(int needed);
    // The spawn chance of every kind, from the property the kind names.
    float SetSpawnChanceFrom(int propertyIndex);
    // Whether a start that waited may still apply its effect: the power-up exists and has not
    // been ended meanwhile (a power-up can end before its activation effect has even loaded).
    static bool StillRunning(const platform::Ref<Consumable>& self) { return self && !self->m_Ended; }

private:
    // Hangs a freshly created activation effect under the collision body.
    void AttachParticle(platform::GameObject& effect, CharacterInputController& c);
    // The sound of the last power-up still running is the one heard, played from its start.
    void RestartLastRunningSound(platform::AudioSource& source, const CharacterInputController& c) const;

    mutable std::string m_OwnerName;
    // The catalogue instance the effect came in: the effect may sit on one of its children.
    platform::Ref<platform::GameObject> m_ParticleInstance;
    bool m_Ended = false;
};

}  // namespace game
