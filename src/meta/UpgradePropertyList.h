#pragma once
// The upgrade panel of the fryer: a header row for one article and a row per upgradable property
// with its level bars, value, gain, price and upgrade button. Levels go to the profile's level
// dictionary under "<item name>:<property index>" and are saved at each upgrade; the runs read
// the same keys.
#include <string>

#include "meta/ShopList.h"
#include "platform/Math.h"

namespace game {

class CharacterAccessories;
class Character;
class Consumable;
class FryerPropertyUpgradeItem;
struct Property;

// The next level's price in each currency.
struct UpgradeCosts {
    int sprinkles = 0;
    int candy = 0;
    int stars = 0;
};

class UpgradePropertyList : public ShopList {
public:
    static constexpr const char* k_MaxedCaption = "MAXED";

    platform::AssetRef prefabGenericsItem;
    int tutorialSbrinkleBonus = 300;
    // 0 power-up, 1 character, 2 icing.
    int itemType = 0;
    int totalLevel = 0;
    int totalLevelMax = 0;

    void Populate(Consumable& c);
    void Populate(Character& c);
    void Populate(CharacterAccessories& a);
    // Empties the panel.
    void Populate() override;
    void PopulateFor(PropertyOwner& article) override;
    void ClearAndDestroy();

    void Upgrade(const std::string& itemName, const Property& property, int propertyIndex);
    void RefreshButton(const std::string& itemName, FryerPropertyUpgradeItem& itemList, const Property& property,
                       int propertyIndex, platform::Color color);

    static UpgradeCosts GetCosts(const std::string& itemName, const Property& property, int propertyIndex);
    static int GetPropertyLevel(const std::string& itemName, int propertyIndex);
    static int GetTotalLevel(const std::string& itemName, int count);
    static int TryGetLevel(const std::string& propertyFullName);
    static void SetNameAndDescription(FryerPropertyUpgradeItem& row, const Property& property);
    // True when the level has reached the maximum.
    static bool SetPropertyValues(FryerPropertyUpgradeItem& row, const Property& property, int level);
    static void SetUIPrices(FryerPropertyUpgradeItem& row, const UpgradeCosts& costs);
    static void SetLevelProgressBars(FryerPropertyUpgradeItem& row, int level, platform::Color color);
    void GiveTutorialBonus();
    void GetIfMaxed(const std::string& itemName);
    void AwardUpgrades();

    // The general decimal form (up to 7 significant digits) the labels use for a value.
    static std::string NumberText(float value);
    static std::string PropertyKey(const std::string& itemName, int propertyIndex);

private:
    struct Kind {
        int itemType;
        platform::Color barColor;
        const char* headerWarning;
    };

    void Show(PropertyOwner& article, const std::string& itemName, const std::string& icon, const Kind& kind);
    void BuildHeader(platform::GameObject& object, const std::string& itemName, const std::string& icon, int count);
    void BuildRow(platform::GameObject& object, const std::string& itemName, const Property& property,
                  int propertyIndex, platform::Color color);
};

}  // namespace game
