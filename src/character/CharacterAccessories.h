#pragma once
// One icing a character can wear: a part of the character model that is shown or hidden, with
// its prices and its upgradable properties.
#include <string>

#include "character/PropertyOwner.h"

namespace game {

class CharacterAccessories : public PropertyOwner {
public:
    // The one icing whose property 4 is a radiation chance rather than a premium multiplier.
    static constexpr const char* k_RadioactiveIcing = "Icing RadGreen";

    std::string accessoryName;
    std::string description;
    std::string upgradeDescription;
    int cost = 0;
    int premiumCost = 0;
    int premium2Cost = 0;
    // Sprite key of the icing's icon.
    std::string accessoryIcon;

    // Properties 0..3 as multipliers (value / 100); then the radiation chance in percent and the
    // premium chance multiplier (see k_RadioactiveIcing).
    void GetAccessoryModifiers(float& powerUpSpawnMultiplier, float& powerUpDurationMultiplier,
                               float& coinPoolUpgradeTimeMultiplier, float& coinPoolUpgradeValueMultiplier,
                               float& obstacleSpawnMultiplier, float& premiumChanceMultiplier);
    // What a run gets with no icing worn: every multiplier 1 and no radiation.
    static void GetNoAccessoryModifiers(float& powerUpSpawnMultiplier, float& powerUpDurationMultiplier,
                                        float& coinPoolUpgradeTimeMultiplier, float& coinPoolUpgradeValueMultiplier,
                                        float& obstacleSpawnMultiplier, float& premiumChanceMultiplier);

    const std::string& PropertyOwnerName() const override { return accessoryName; }

private:
    // value / 100, or 1 when the property is missing (logged by SetPropertyValue).
    float Multiplier(int propertyIndex);
};

}  // namespace game
