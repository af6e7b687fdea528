/*
 * Tells the type registry which power-up classes, enumeration values and members content can name.
 * RegisterPowerupTypes is the entry point: it registers the kind enumeration, then Consumable,
 * then the four kinds built on it, and last the catalogue and the two icon components. Each field
 * entry pairs a text name with a member pointer, so the text has to stay as content spells it even
 * if the C++ member is renamed.
 */
#include "powerups/PowerupTypes.h"

#include "character/PropertyOwner.h"
#include "platform/content/Reflection.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "powerups/CoinMagnet.h"
#include "powerups/Consumable.h"
#include "powerups/ConsumableDatabase.h"
#include "powerups/ConsumableIcon.h"
#include "powerups/ExtraLife.h"
#include "powerups/Invincibility.h"
#include "powerups/PowerupIcon.h"
#include "powerups/Score2Multiplier.h"

namespace game {

using platform::TypeRegistry;

namespace {

// The activation effect, the query buffer and the level-lookup scratch fields are working
// values set by code, so content sets neither.
void RegisterConsumable() {
    using C = Consumable;
    // Tuning, values worked out in setup and running state such as m_Active are registered side by
    // side; being listed here does not mean that a value set in content survives setup.
    TypeRegistry::Register<C>("Consumable")
        .Base<PropertyOwner>()
        .Field("description", &C::description)
        .Field("upgradeDescription", &C::upgradeDescription)
        .Field("icon", &C::icon)
        .Field("activatedSound", &C::activatedSound)
        .Field("ActivatedParticleReference", &C::ActivatedParticleReference)
        .Field("canBeSpawned", &C::canBeSpawned)
        .Field("m_Active", &C::m_Active)
        .Field("m_SinceStart", &C::m_SinceStart)
        .Field("cost", &C::cost)
        .Field("premiumCandyCost", &C::premiumCandyCost)
        .Field("premiumStarCost", &C::premiumStarCost)
        .Field("baseDuration", &C::baseDuration)
        .Field("durationLevel", &C::durationLevel)
        .Field("durationIncrease", &C::durationIncrease)
        .Field("duration", &C::duration)
        .Field("baseSpawnChance", &C::baseSpawnChance)
        .Field("spawnChanceIncrease", &C::spawnChanceIncrease)
        .Field("spawnChanceLevel", &C::spawnChanceLevel)
        .Field("selfSpawnChance", &C::selfSpawnChance)
        .Field("megaBonusLevel", &C::megaBonusLevel);
}

void RegisterKinds() {
    TypeRegistry::Register<CoinMagnet>("CoinMagnet")
        .Base<Consumable>()
        .Field("k_BaseHalfExtentsBox", &CoinMagnet::k_BaseHalfExtentsBox)
        .Field("baseRange", &CoinMagnet::baseRange)
        .Field("rangeIncrease", &CoinMagnet::rangeIncrease)
        .Field("rangeLevel", &CoinMagnet::rangeLevel)
        .Field("k_HalfExtentsBox", &CoinMagnet::k_HalfExtentsBox)
        .Field("megaBonusAffectsPremium", &CoinMagnet::megaBonusAffectsPremium)
        .Field("affectsPremium", &CoinMagnet::affectsPremium);
    // multiplyBaseValue is an input that setup leaves alone, while multiplyValue is recomputed
    // from it. m_Track is not listed, since Started fills it and Ended empties it.
    TypeRegistry::Register<Score2Multiplier>("Score2Multiplier")
        .Base<Consumable>()
        .Field("multiplyBaseValue", &Score2Multiplier::multiplyBaseValue)
        .Field("baseMult", &Score2Multiplier::baseMult)
        .Field("multIncrease", &Score2Multiplier::multIncrease)
        .Field("multLevel", &Score2Multiplier::multLevel)
        .Field("multiplyValue", &Score2Multiplier::multiplyValue)
        .Field("megaBonusAffectsPremium", &Score2Multiplier::megaBonusAffectsPremium)
        .Field("affectsPremium", &Score2Multiplier::affectsPremium);
    // Setup overwrites the four hit values from the properties, but writes megaBonusDuration only
    // when the mega bonus has a level above 0.
    TypeRegistry::Register<Invincibility>("Invincibility")
        .Base<Consumable>()
        .Field("megaBonusDuration", &Invincibility::megaBonusDuration)
        .Field("hitValue", &Invincibility::hitValue)
        .Field("hitValueIncrease", &Invincibility::hitValueIncrease)
        .Field("hitLevel", &Invincibility::hitLevel)
        .Field("hitBonusMult", &Invincibility::hitBonusMult);
    // SetMegaBonus rewrites both fields. The life cap, the sprinkle value and the duration are
    // constants in the class, so content cannot tune them here.
    TypeRegistry::Register<ExtraLife>("ExtraLife")
        .Base<Consumable>()
        .Field("megaBonusLife", &ExtraLife::megaBonusLife)
        .Field("bonusLifeValue", &ExtraLife::bonusLifeValue);
}

}  // namespace

void RegisterPowerupTypes() {
    using Type = Consumable::ConsumableType;
    // NONE and MAX_COUNT can be named too, but ConsumableDatabase::Load leaves out an entry whose
    // kind is either. A new kind needs a line here as well as one in ConsumableTypeName.
    TypeRegistry::RegisterEnum<Type>("Consumable.ConsumableType")
        .Value("NONE", Type::NONE)
        .Value("COIN_MAG", Type::COIN_MAG)
        .Value("SCORE_MULTIPLAYER", Type::SCORE_MULTIPLAYER)
        .Value("INVINCIBILITY", Type::INVINCIBILITY)
        .Value("EXTRALIFE", Type::EXTRALIFE)
        .Value("MAX_COUNT", Type::MAX_COUNT);
    RegisterConsumable();
    RegisterKinds();
    // Just the list is registered; the lookup by kind is static and built from it by Load.
    TypeRegistry::Register<ConsumableDatabase>("ConsumableDatabase")
        .Field("consumbales", &ConsumableDatabase::consumbales);
    // m_Shown is left out: ShowIcon sets it when the linked power-up changes.
    TypeRegistry::Register<PowerupIcon>("PowerupIcon")
        .Field("linkedConsumable", &PowerupIcon::linkedConsumable)
        .Field("icon", &PowerupIcon::icon)
        .Field("slider", &PowerupIcon::slider);
    TypeRegistry::Register<ConsumableIcon>("ConsumableIcon")
        .Field("numberTxt", &ConsumableIcon::numberTxt)
        .Field("iconImg", &ConsumableIcon::iconImg);
}

}  // namespace game
