/*
 * Describes the catalogue's data types to the content registry by pairing text names with member
 * pointers. The entries build up from small to large: a single property, the list that holds
 * properties, the owner that points at a list, then the icings and characters based on that owner.
 * Themes follow the same pattern, with the zone record ahead of the theme. Everything happens in
 * one function that keeps no state of its own.
 */
#include "character/CharacterTypes.h"

#include "character/Character.h"
#include "character/CharacterAccessories.h"
#include "character/PropertyOwner.h"
#include "character/SprinkleDonutManager.h"
#include "character/ThemeData.h"
#include "character/UpgradableProperty.h"
#include "platform/content/Reflection.h"

namespace game {

using platform::TypeRegistry;

void RegisterCharacterTypes() {
    // PropertyOwner::SetPropertyValue works from baseValue and upgradeValue alone: a base of 2
    // with an increase of 0.5 gives 3.5 at level 3. Changing either in content shifts the result
    // for players who already hold levels, because the profile stores the level and not the value.
    TypeRegistry::Register<Property>("Property")
        .Field("name", &Property::name)
        .Field("description", &Property::description)
        .Field("propertyID", &Property::propertyID)
        .Field("baseValue", &Property::baseValue)
        .Field("uDM", &Property::uDM)
        .Field("isPositiveNumber", &Property::isPositiveNumber)
        .Field("upgradeValue", &Property::upgradeValue)
        .Field("upgradeInPercentage", &Property::upgradeInPercentage)
        .Field("maxLevel", &Property::maxLevel)
        .Field("costBase", &Property::costBase)
        .Field("costPercMult", &Property::costPercMult)
        .Field("starCost", &Property::starCost)
        .Field("starCostFromLv", &Property::starCostFromLv);
    TypeRegistry::Register<UpgradableProperty>("UpgradableProperty").Field("properties", &UpgradableProperty::properties);

    // The scratch fields are working values, so content sets only the property list.
    TypeRegistry::Register<PropertyOwner>("PropertyOwner").Field("upgradableProperty", &PropertyOwner::upgradableProperty);

    // Base ties this entry to PropertyOwner's, which is why upgradableProperty isn't listed again.
    // PropertyOwner is registered first, so the base is already known at this point.
    TypeRegistry::Register<CharacterAccessories>("CharacterAccessories")
        .Base<PropertyOwner>()
        .Field("accessoryName", &CharacterAccessories::accessoryName)
        .Field("description", &CharacterAccessories::description)
        .Field("upgradeDescription", &CharacterAccessories::upgradeDescription)
        .Field("cost", &CharacterAccessories::cost)
        .Field("premiumCost", &CharacterAccessories::premiumCost)
        .Field("premium2Cost", &CharacterAccessories::premium2Cost)
        .Field("accessoryIcon", &CharacterAccessories::accessoryIcon);

    // m_count is exposed although it carries the member prefix used elsewhere for internal state,
    // so content may give it a starting value.
    TypeRegistry::Register<SprinkleDonutManager>("SprinkleDonutManager")
        .Field("sprinkleSystem", &SprinkleDonutManager::sprinkleSystem)
        .Field("usingIcing", &SprinkleDonutManager::usingIcing)
        .Field("m_count", &SprinkleDonutManager::m_count);

    // characterName is more than display text: CollectPropertyOwners uses it as the owner name for
    // level keys. Renaming a character in content therefore points it at different keys, and
    // levels held under the old name no longer apply to it.
    TypeRegistry::Register<Character>("Character")
        .Base<PropertyOwner>()
        .Field("characterName", &Character::characterName)
        .Field("description", &Character::description)
        .Field("upgradeDescription", &Character::upgradeDescription)
        .Field("family", &Character::family)
        .Field("cost", &Character::cost)
        .Field("premiumCost", &Character::premiumCost)
        .Field("premium2Cost", &Character::premium2Cost)
        .Field("accessories", &Character::accessories)
        .Field("icingsPartsRenderers", &Character::icingsPartsRenderers)
        .Field("animator", &Character::animator)
        .Field("icon", &Character::icon)
        .Field("jumpSound", &Character::jumpSound)
        .Field("hitSound", &Character::hitSound)
        .Field("deathSound", &Character::deathSound)
        .Field("sprinklesPSmanager", &Character::sprinklesPSmanager);

    // A zone is a record inside a theme and not an asset of its own, so it needs an entry before
    // the theme's zones can be described.
    TypeRegistry::Register<ThemeZone>("ThemeZone")
        .Field("length", &ThemeZone::length)
        .Field("prefabList", &ThemeZone::prefabList)
        .Field("cameraHeightID", &ThemeZone::cameraHeightID);
    TypeRegistry::Register<ThemeData>("ThemeData")
        .Field("themeName", &ThemeData::themeName)
        .Field("cost", &ThemeData::cost)
        .Field("premiumCost", &ThemeData::premiumCost)
        .Field("premium2Cost", &ThemeData::premium2Cost)
        .Field("themeIcon", &ThemeData::themeIcon)
        .Field("menuBackgroundAsset", &ThemeData::menuBackgroundAsset)
        .Field("zones", &ThemeData::zones)
        .Field("RadioactiveBlob", &ThemeData::RadioactiveBlob)
        .Field("collectiblePrefabsStart", &ThemeData::collectiblePrefabsStart)
        .Field("collectiblePrefabsUpgrade", &ThemeData::collectiblePrefabsUpgrade)
        .Field("collectibleSP", &ThemeData::collectibleSP)
        .Field("premiumCollectible", &ThemeData::premiumCollectible)
        .Field("coinUpgradeDistance", &ThemeData::coinUpgradeDistance)
        .Field("cloudPrefabs", &ThemeData::cloudPrefabs)
        .Field("cloudMinimumDistance", &ThemeData::cloudMinimumDistance)
        .Field("cloudSpread", &ThemeData::cloudSpread)
        .Field("cloudNumber", &ThemeData::cloudNumber)
        .Field("skyMesh", &ThemeData::skyMesh)
        .Field("UIGroundMesh", &ThemeData::UIGroundMesh)
        .Field("fogColor", &ThemeData::fogColor);
}

}  // namespace game
