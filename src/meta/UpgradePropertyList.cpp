/*
 * Fills the upgrade panel for one article and carries out its upgrades. The Populate overloads
 * pass name, icon and kind to Show, which requests a header and one row per property; BuildRow
 * fills each row when it arrives and registers its refresh. A tap runs Upgrade, which re-checks
 * level and balances, pays, stores the new level, reports it and refreshes the rows. Levels live
 * in the profile under a name and index key, while totalLevel and totalLevelMax gather the built
 * rows' levels for the fully-upgraded award.
 */
#include "meta/UpgradePropertyList.h"

#include <cstdio>
#include <string>

#include "character/Character.h"
#include "character/CharacterAccessories.h"
#include "character/UpgradableProperty.h"
#include "meta/FryerPropertyItemGenerics.h"
#include "meta/FryerPropertyUpgradeItem.h"
#include "meta/ShopUI.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "powerups/Consumable.h"
#include "profile/PlayerData.h"
#include "services/GameServices.h"

namespace game {

using platform::Log;

namespace {

constexpr platform::Color k_Unaffordable{1, 0, 0, 1};
constexpr platform::Color k_Affordable{0, 0, 0, 1};

constexpr platform::Color Rgba(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

// Accepts null, so callers can pass a price group or label the template lacks, and leaves an
// object alone that is already in the wanted state.
void SetShown(platform::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

void SetText(const platform::Ref<platform::Text>& label, const std::string& value) {
    if (platform::Text* text = label.get()) text->text = value;
}

// One currency of the affordability test; the first currency that falls short names the reason.
void TestOne(FryerPropertyUpgradeItem& row, const platform::Ref<platform::Text>& label, int price, int balance,
             const char* reason) {
    platform::Text* text = label.get();
    // A balance equal to the price is enough. The button is not switched on here, because another
    // currency may already have switched it off.
    if (balance >= price) {
        if (text) text->color = k_Affordable;
        return;
    }
    if (text) text->color = k_Unaffordable;
    platform::Button* button = row.buyButton.get();
    if (!button) return;
    // The caption is written only while the button is still on, so the first shortfall keeps its
    // reason. With both sprinkles and stars short, the sprinkles are tested first and the button
    // says "Not enough sprinkles", though both prices turn red.
    if (button->interactable) SetText(row.buttonText, reason);
    button->interactable = false;
}

void SendSpent(platform::AcquisitionType type, int amount, const std::string& itemId, int balance,
               const std::string& level, const std::string& transaction) {
    // A currency that was not part of the price sends no event.
    if (amount <= 0) return;
    platform::Analytics::ItemSpent(type, "fryer", static_cast<float>(amount), itemId, static_cast<float>(balance),
                                   "upgrade", level, transaction);
}

}  // namespace

std::string UpgradePropertyList::NumberText(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

// Property 2 of an item named "Donut" gets the key "Donut:2". Saved levels are found by position,
// so reordering an article's properties or renaming the article would attach them to the wrong
// property or lose them.
std::string UpgradePropertyList::PropertyKey(const std::string& itemName, int propertyIndex) {
    return std::string(itemName).append(":").append(std::to_string(propertyIndex));
}

void UpgradePropertyList::Populate(Consumable& c) {
    // The first number of each kind is the itemType that GetIfMaxed later uses to choose the
    // award: 0 here, 1 for characters and 2 for accessories. The colour is the one reached levels
    // get in the progress bars.
    Show(c, c.GetConsumableName(), c.icon, {0, Rgba(0, 255, 0, 255), "Unable to load item generics asset {0}."});
}

void UpgradePropertyList::Populate(Character& c) {
    Show(c, c.characterName, c.icon, {1, Rgba(255, 164, 0, 255), "Unable to load item generics assets {0}."});
}

void UpgradePropertyList::Populate(CharacterAccessories& a) {
    Show(a, a.accessoryName, a.accessoryIcon, {2, Rgba(18, 248, 255, 255), "Unable to load item generics assets {0}."});
}

// Without an article there is nothing to list, so the ordinary populate that Open performs only
// empties the panel.
void UpgradePropertyList::Populate() { ClearAndDestroy(); }

// Picks the overload by the article's dynamic type. An article of another type is logged and
// leaves the panel's present contents untouched.
void UpgradePropertyList::PopulateFor(PropertyOwner& article) {
    if (auto* consumable = dynamic_cast<Consumable*>(&article)) return Populate(*consumable);
    if (auto* character = dynamic_cast<Character*>(&article)) return Populate(*character);
    if (auto* icing = dynamic_cast<CharacterAccessories*>(&article)) return Populate(*icing);
    Log::Error(std::string("The upgrade panel cannot show ").append(article.PropertyOwnerName()));
}

void UpgradePropertyList::ClearAndDestroy() { ClearRows(); }

// Clears first, then requests the header and the rows. An article without upgradable properties
// still gets its header, with a count of 0 and therefore "lv 0", and no rows.
void UpgradePropertyList::Show(PropertyOwner& article, const std::string& itemName, const std::string& icon,
                               const Kind& kind) {
    ClearAndDestroy();
    const UpgradableProperty* list = article.GetComponent<UpgradableProperty>();
    if (!list) Log::Warning(std::string(itemName).append(" has no upgradable properties."));
    const int count = list ? list->count() : 0;
    const platform::Ref<UpgradePropertyList> self = this;
    CreateRow(prefabGenericsItem, Log::Format(kind.headerWarning, prefabGenericsItem.key),
              [self, itemName, icon, count](platform::GameObject& object) {
                  if (UpgradePropertyList* panel = self.get()) panel->BuildHeader(object, itemName, icon, count);
              });
    // The totals belong to the article now being shown. They restart here, before the rows are
    // requested, because each BuildRow adds its own level and maximum.
    totalLevel = 0;
    totalLevelMax = 0;
    const std::string rowWarning = Log::Format("Unable to load property asset {0}.", prefabItem.key);
    for (int index = 0; index < count; ++index) {
        // The property is copied, and the callbacks copy it again, so the rows do not depend on
        // the article staying alive.
        const Property property = list->properties[static_cast<std::size_t>(index)];
        CreateRow(prefabItem, rowWarning,
                  [self, itemName, property, index, color = kind.barColor](platform::GameObject& object) {
                      if (UpgradePropertyList* panel = self.get())
                          panel->BuildRow(object, itemName, property, index, color);
                  });
    }
    // The bonus is tied to the first article shown, whatever its kind.
    GiveTutorialBonus();
    itemType = kind.itemType;
}

void UpgradePropertyList::BuildHeader(platform::GameObject& object, const std::string& itemName,
                                      const std::string& icon, int count) {
    // Creations may finish in a different order from the requests, so the header moves itself to
    // the top instead of relying on having arrived first.
    object.transform().SetAsFirstSibling();
    auto* header = object.GetComponent<FryerPropertyItemGenerics>();
    if (!header) {
        Log::Warning(Log::Format("The header template {0} has no FryerPropertyItemGenerics.", prefabGenericsItem.key));
        return;
    }
    SetText(header->itemNameText, itemName);
    if (platform::Image* image = header->icon.get()) image->sprite = icon;
    // The sum is read from the profile and not from totalLevel, which is still incomplete while
    // rows are outstanding.
    SetText(header->globalLevelText, std::string("lv ").append(std::to_string(GetTotalLevel(itemName, count))));
}

void UpgradePropertyList::BuildRow(platform::GameObject& object, const std::string& itemName,
                                   const Property& property, int propertyIndex, platform::Color color) {
    auto* row = object.GetComponent<FryerPropertyUpgradeItem>();
    if (!row) {
        Log::Warning(Log::Format("The property template {0} has no FryerPropertyUpgradeItem.", prefabItem.key));
        return;
    }
    SetNameAndDescription(*row, property);
    const int level = GetPropertyLevel(itemName, propertyIndex);
    // Both levels are set before the bars are drawn, since SetLevelProgressBars takes the number
    // of visible segments from row->maxLevel.
    row->currentLevel = level;
    row->maxLevel = property.maxLevel;
    totalLevel += level;
    totalLevelMax += property.maxLevel;
    SetPropertyValues(*row, property, level);
    SetUIPrices(*row, GetCosts(itemName, property, propertyIndex));
    SetLevelProgressBars(*row, level, color);
    const platform::Ref<UpgradePropertyList> self = this;
    if (platform::Button* button = row->buyButton.get())
        button->onClick.AddListener([self, itemName, property, propertyIndex] {
            if (UpgradePropertyList* panel = self.get()) panel->Upgrade(itemName, property, propertyIndex);
        });
    // The registration can be run after the row is gone, so it holds a reference and does nothing
    // once the panel or the row no longer resolves.
    const platform::Ref<FryerPropertyUpgradeItem> handle = row;
    m_RefreshCallback.push_back([self, handle, itemName, property, propertyIndex, color] {
        UpgradePropertyList* panel = self.get();
        FryerPropertyUpgradeItem* live = handle.get();
        if (panel && live) panel->RefreshButton(itemName, *live, property, propertyIndex, color);
    });
    // Run once now so that a new row starts with the right button state and caption; the steps
    // above do not test the balances.
    RefreshButton(itemName, *row, property, propertyIndex, color);
}

// Price of the step from the present level to the next. With costBase 100 and costPercMult 50,
// level 0 costs 100 sprinkles and level 2 costs 100 + 100 * 50 * 2 / 100 = 200. The candy cost is
// not set here and keeps its initial value.
UpgradeCosts UpgradePropertyList::GetCosts(const std::string& itemName, const Property& property, int propertyIndex) {
    const std::int32_t level = GetPropertyLevel(itemName, propertyIndex);
    UpgradeCosts costs;
    costs.sprinkles = property.costBase + (property.costBase * property.costPercMult * level) / 100;
    // Stars are due once the level being bought reaches starCostFromLv, and rise by starCost per
    // level from there. With starCostFromLv 3 and starCost 2, level 1 costs no stars, level 2
    // costs (2 + 2 - 3) * 2 = 2, and level 3 costs 4.
    if (level + 1 >= property.starCostFromLv) costs.stars = (level + 2 - property.starCostFromLv) * property.starCost;
    return costs;
}

int UpgradePropertyList::GetPropertyLevel(const std::string& itemName, int propertyIndex) {
    return TryGetLevel(PropertyKey(itemName, propertyIndex));
}

int UpgradePropertyList::GetTotalLevel(const std::string& itemName, int count) {
    int total = 0;
    for (int index = 0; index < count; ++index) total += GetPropertyLevel(itemName, index);
    return total;
}

// A missing profile is logged and read as level 0, so rows can still be drawn.
int UpgradePropertyList::TryGetLevel(const std::string& propertyFullName) {
    PlayerData* profile = PlayerData::instance();
    if (!profile) {
        Log::Error(std::string("The level of ").append(propertyFullName).append(" was asked for without a profile."));
        return 0;
    }
    return profile->TryGetLevel(propertyFullName);
}

void UpgradePropertyList::SetNameAndDescription(FryerPropertyUpgradeItem& row, const Property& property) {
    SetText(row.propertyNameText, property.name);
    platform::Text* description = row.propertyDescriptionText.get();
    if (!description) return;
    // A property without a description hides the label; the text is written only when there is
    // one.
    SetShown(&description->gameObject(), property.description.has_value());
    if (property.description) description->text = *property.description;
}

// Returns whether the level has reached the maximum. The value grows linearly from the base and
// does not compound: base 10 with a 20 percent upgrade gives 10 + 20 * 3 * 10 / 100 = 16 at level
// 3, and base 10 with a plain upgrade of 2 also gives 16.
bool UpgradePropertyList::SetPropertyValues(FryerPropertyUpgradeItem& row, const Property& property, int level) {
    row.maxLevel = property.maxLevel;
    const float steps = static_cast<float>(level);
    const float value = property.upgradeInPercentage
                            ? property.baseValue + (property.upgradeValue * steps * property.baseValue) / 100.0f
                            : property.baseValue + property.upgradeValue * steps;
    // A property with a single level works as a switch, so words take the place of the value and
    // the gain stays empty.
    if (property.maxLevel == 1) {
        SetText(row.propertyActualValueText, level == 1 ? "Enabled" : "Buy to enable");
        SetText(row.propertyUpgradeValueText, "");
    } else {
        SetText(row.propertyActualValueText, NumberText(value).append(property.uDM));
        // Only the plus sign is added here; a negative gain brings its own minus from NumberText.
        std::string gain = property.isPositiveNumber ? "+" : "";
        gain.append(NumberText(property.upgradeValue));
        if (property.upgradeInPercentage) gain.append("%");
        SetText(row.propertyUpgradeValueText, gain);
    }
    return level >= property.maxLevel;
}

void UpgradePropertyList::SetUIPrices(FryerPropertyUpgradeItem& row, const UpgradeCosts& costs) {
    SetText(row.pricetext, std::to_string(costs.sprinkles));
    SetText(row.premiumText, std::to_string(costs.candy));
    SetText(row.premium2Text, std::to_string(costs.stars));
    // Candy and stars are hidden when they cost nothing. The sprinkle price has no such rule and
    // is hidden only at the top level, in RefreshButton.
    SetShown(FryerPropertyUpgradeItem::PriceGroup(row.premiumText), costs.candy >= 1);
    SetShown(FryerPropertyUpgradeItem::PriceGroup(row.premium2Text), costs.stars >= 1);
}

// With maxLevel 5 and level 2, five segments show and the first two take the colour. Segments not
// yet reached keep the colour they have, and a bar with fewer segments than maxLevel simply shows
// all it has.
void UpgradePropertyList::SetLevelProgressBars(FryerPropertyUpgradeItem& row, int level, platform::Color color) {
    for (std::size_t i = 0; i < row.levelsBar.size(); ++i) {
        platform::Image* segment = row.levelsBar[i].get();
        if (!segment) continue;
        const int index = static_cast<int>(i);
        SetShown(&segment->gameObject(), index < row.maxLevel);
        if (index < row.maxLevel && index < level) segment->color = color;
    }
}

// Brings a row in line with the profile, both when it is built and after each upgrade, since
// paying for one property can put the others out of reach.
void UpgradePropertyList::RefreshButton(const std::string& itemName, FryerPropertyUpgradeItem& itemList,
                                        const Property& property, int propertyIndex, platform::Color color) {
    const UpgradeCosts costs = GetCosts(itemName, property, propertyIndex);
    SetUIPrices(itemList, costs);
    const int level = GetPropertyLevel(itemName, propertyIndex);
    itemList.currentLevel = level;
    SetPropertyValues(itemList, property, level);
    if (const PlayerData* profile = PlayerData::instance()) {
        TestOne(itemList, itemList.pricetext, costs.sprinkles, profile->coins, "Not enough sprinkles");
        TestOne(itemList, itemList.premiumText, costs.candy, profile->premiumCandy, "Not enough candies");
        TestOne(itemList, itemList.premium2Text, costs.stars, profile->premiumStar, "Not enough stars");
    }
    // This must follow the price steps: SetUIPrices can show the candy and star groups again, and
    // TestOne can leave a shortage caption. At the top level the maxed caption replaces it and the
    // prices and the gain disappear.
    if (level >= itemList.maxLevel) {
        if (platform::Button* button = itemList.buyButton.get()) button->interactable = false;
        SetText(itemList.buttonText, k_MaxedCaption);
        SetShown(FryerPropertyUpgradeItem::PriceGroup(itemList.pricetext), false);
        SetShown(FryerPropertyUpgradeItem::PriceGroup(itemList.premiumText), false);
        SetShown(FryerPropertyUpgradeItem::PriceGroup(itemList.premium2Text), false);
        if (platform::Text* gain = itemList.propertyUpgradeValueText.get()) SetShown(&gain->gameObject(), false);
    }
    SetLevelProgressBars(itemList, level, color);
}

void UpgradePropertyList::Upgrade(const std::string& itemName, const Property& property, int propertyIndex) {
    PlayerData* profile = PlayerData::instance();
    if (!profile) {
        Log::Error(std::string("Cannot upgrade ").append(property.name).append(" without a profile."));
        return;
    }
    // Cost and level are both read before anything changes; once the new level is stored, GetCosts
    // would return the price of the following step.
    const UpgradeCosts costs = GetCosts(itemName, property, propertyIndex);
    const std::string key = PropertyKey(itemName, propertyIndex);
    const int level = profile->TryGetLevel(key);
    // The button is the first guard; a tap that slipped past a stale one must neither go into debt
    // nor climb past the top level.
    if (level >= property.maxLevel) {
        Log::Warning(Log::Format("Cannot upgrade {0}: it is at its highest level.", key));
        return;
    }
    if (profile->coins < costs.sprinkles || profile->premiumCandy < costs.candy || profile->premiumStar < costs.stars) {
        Log::Warning(Log::Format("Cannot upgrade {0}: not enough to pay for it.", key));
        return;
    }
    profile->coins -= costs.sprinkles;
    profile->premiumCandy -= costs.candy;
    profile->premiumStar -= costs.stars;
    profile->upgradedTimes += 1;
    // Assigning through the key also creates the entry for a property that has not been upgraded
    // before.
    profile->propertyDatabase[key] = level + 1;
    Log::Info(std::string("upgraded property ")
                  .append(property.name)
                  .append(" of index ")
                  .append(std::to_string(propertyIndex))
                  .append(" of item ")
                  .append(itemName)
                  .append(" to level ")
                  .append(std::to_string(level + 1)));
    profile->Save();

    // One transaction id ties the acquisition to the currencies spent on it. The balances sent are
    // those left after paying.
    const std::string transaction = platform::Analytics::NewTransactionId();
    const std::string rank = std::to_string(profile->rank);
    using platform::AcquisitionType;
    platform::Analytics::ItemAcquired(AcquisitionType::Soft, "fryer", 1, property.name,
                                      static_cast<float>(profile->coins), "upgrade", rank, transaction);
    SendSpent(AcquisitionType::Soft, costs.sprinkles, property.name, profile->coins, rank, transaction);
    SendSpent(AcquisitionType::Premium, costs.candy, property.name, profile->premiumCandy, rank, transaction);
    SendSpent(AcquisitionType::Premium, costs.stars, property.name, profile->premiumStar, rank, transaction);

    // On a fryer screen, CompleteFryerTutorial sets the flag tested here, so later upgrades do not
    // move the tutorial on again.
    if (!profile->tutorialStep3Done) {
        if (ShopUI* screen = FindScreen()) {
            screen->ContinueTutorial();
            screen->CompleteFryerTutorial();
        } else {
            // No screen above the panel: the step is still done, or the menu would point here forever.
            profile->tutorialStep3Done = true;
            profile->Save();
        }
    }
    // Runs after payment and the new level are in the profile, because the rows read both from
    // there. The total is raised by hand, as a refresh does not touch it.
    Refresh();
    totalLevel += 1;
    GetIfMaxed(itemName);
    AwardUpgrades();
}

// Flag and coins are saved together, so a profile receives the bonus once.
void UpgradePropertyList::GiveTutorialBonus() {
    PlayerData* profile = PlayerData::instance();
    if (!profile || profile->tutorialBonusGiven) return;
    profile->tutorialBonusGiven = true;
    profile->coins += tutorialSbrinkleBonus;
    profile->Save();
}

// With three properties of five levels each, totalLevelMax is 15: levels 5, 5 and 4 make 14, and
// the next upgrade brings the total to 15 and reports the award for the article's kind.
void UpgradePropertyList::GetIfMaxed(const std::string& itemName) {
    if (totalLevel < totalLevelMax) return;
    GameServices* services = GameServices::instance();
    if (!services) {
        Log::Warning(std::string("No games service to report ").append(itemName).append(" fully upgraded."));
        return;
    }
    if (itemType == 0) services->AwardFullyUpgradedGadget();
    else if (itemType == 1) services->AwardFullyUpgradedDonut();
    else if (itemType == 2) services->AwardFullyUpgradedIcing();
}

// The thresholds are 10, 25 and 50 upgrades over all articles. They are tested independently, so
// at 30 upgrades the first two awards are both requested, and again on each later upgrade.
void UpgradePropertyList::AwardUpgrades() {
    const PlayerData* profile = PlayerData::instance();
    GameServices* services = GameServices::instance();
    if (!profile || !services) return;
    const int n = profile->upgradedTimes;
    if (n > 9) services->AwardUpgraded10Times();
    if (n > 24) services->AwardUpgraded25Times();
    if (n >= 50) services->AwardUpgraded50Times();
}

}  // namespace game
