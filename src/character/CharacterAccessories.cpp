/*
 * Converts an icing's property values into the modifiers of a run. Properties 0 to 3 are read
 * alike for each icing, but the meaning of property 4 depends on the icing's name. The variant for
 * no icing fills the same six outputs with neutral values and reads no properties.
 */
#include "character/CharacterAccessories.h"

namespace game {

namespace {
constexpr int k_PowerUpSpawnProperty = 0;
constexpr int k_PowerUpDurationProperty = 1;
constexpr int k_CoinPoolUpgradeTimeProperty = 2;
constexpr int k_CoinPoolUpgradeValueProperty = 3;
constexpr int k_FourthProperty = 4;
constexpr int k_RadioactivePremiumProperty = 5;
}  // namespace

// A stored 125 gives 1.25. Presence is asked separately because a missing property must give 1: a
// zero would wipe out whatever it multiplies.
float CharacterAccessories::Multiplier(int propertyIndex) {
    const bool present = HasProperty(propertyIndex);
    const float value = SetPropertyValue(propertyIndex);
    return present ? value / 100.0f : 1.0f;
}

void CharacterAccessories::GetAccessoryModifiers(float& powerUpSpawnMultiplier, float& powerUpDurationMultiplier,
                                                 float& coinPoolUpgradeTimeMultiplier,
                                                 float& coinPoolUpgradeValueMultiplier, float& obstacleSpawnMultiplier,
                                                 float& premiumChanceMultiplier) {
    FetchUpgradableProperty();
    powerUpSpawnMultiplier = Multiplier(k_PowerUpSpawnProperty);
    powerUpDurationMultiplier = Multiplier(k_PowerUpDurationProperty);
    coinPoolUpgradeTimeMultiplier = Multiplier(k_CoinPoolUpgradeTimeProperty);
    coinPoolUpgradeValueMultiplier = Multiplier(k_CoinPoolUpgradeValueProperty);
    // The name's text decides the layout, so renaming this icing in content alone would move it to
    // the other branch. With 20 in property 4, this branch gives a 20 percent obstacle value, the
    // other a premium multiplier of 0.2.
    if (accessoryName == k_RadioactiveIcing) {
        // A percentage the obstacle placement compares against directly, so it stays undivided.
        obstacleSpawnMultiplier = SetPropertyValue(k_FourthProperty);
        premiumChanceMultiplier = Multiplier(k_RadioactivePremiumProperty);
    } else {
        // Zero is the neutral value here, because this output is a percentage despite its name.
        obstacleSpawnMultiplier = 0;
        premiumChanceMultiplier = Multiplier(k_FourthProperty);
    }
}

void CharacterAccessories::GetNoAccessoryModifiers(float& powerUpSpawnMultiplier, float& powerUpDurationMultiplier,
                                                   float& coinPoolUpgradeTimeMultiplier,
                                                   float& coinPoolUpgradeValueMultiplier,
                                                   float& obstacleSpawnMultiplier, float& premiumChanceMultiplier) {
    powerUpSpawnMultiplier = 1;
    powerUpDurationMultiplier = 1;
    coinPoolUpgradeTimeMultiplier = 1;
    coinPoolUpgradeValueMultiplier = 1;
    obstacleSpawnMultiplier = 0;
    premiumChanceMultiplier = 1;
}

}  // namespace game
