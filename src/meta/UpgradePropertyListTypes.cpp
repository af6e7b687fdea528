/*
 * Puts the upgrade panel and its two row types into the type registry, pairing a string name with
 * a member pointer for each listed field. The panel also names ShopList as its base and gives
 * ClearAndDestroy as a handler. Everything happens in one function that keeps no state of its own.
 */
#include "meta/UpgradePropertyListTypes.h"

#include "meta/FryerPropertyItemGenerics.h"
#include "meta/FryerPropertyUpgradeItem.h"
#include "meta/UpgradePropertyList.h"
#include "platform/content/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

using platform::TypeRegistry;

void RegisterUpgradePropertyListTypes() {
    // The strings are separate from the C++ identifiers: renaming a member compiles with the old
    // string still in place, and content that uses the name depends on that string. Keep the
    // spelling of "tutorialSbrinkleBonus" for that reason. totalLevel and totalLevelMax aren't
    // registered.
    TypeRegistry::Register<UpgradePropertyList>("UpgradePropertyList")
        .Base<ShopList>()
        .Field("prefabGenericsItem", &UpgradePropertyList::prefabGenericsItem)
        .Field("tutorialSbrinkleBonus", &UpgradePropertyList::tutorialSbrinkleBonus)
        .Field("itemType", &UpgradePropertyList::itemType)
        .Handler("ClearAndDestroy", &UpgradePropertyList::ClearAndDestroy);
    TypeRegistry::Register<FryerPropertyItemGenerics>("FryerPropertyItemGenerics")
        .Field("icon", &FryerPropertyItemGenerics::icon)
        .Field("itemNameText", &FryerPropertyItemGenerics::itemNameText)
        .Field("globalLevelText", &FryerPropertyItemGenerics::globalLevelText);
    // Like the header row, this type is registered without a base.
    TypeRegistry::Register<FryerPropertyUpgradeItem>("FryerPropertyUpgradeItem")
        .Field("propertyNameText", &FryerPropertyUpgradeItem::propertyNameText)
        .Field("propertyDescriptionText", &FryerPropertyUpgradeItem::propertyDescriptionText)
        .Field("propertyActualValueText", &FryerPropertyUpgradeItem::propertyActualValueText)
        .Field("propertyUpgradeValueText", &FryerPropertyUpgradeItem::propertyUpgradeValueText)
        .Field("pricetext", &FryerPropertyUpgradeItem::pricetext)
        .Field("premiumText", &FryerPropertyUpgradeItem::premiumText)
        .Field("premium2Text", &FryerPropertyUpgradeItem::premium2Text)
        .Field("buyButton", &FryerPropertyUpgradeItem::buyButton)
        .Field("buttonText", &FryerPropertyUpgradeItem::buttonText)
        .Field("maxLevel", &FryerPropertyUpgradeItem::maxLevel)
        .Field("currentLevel", &FryerPropertyUpgradeItem::currentLevel)
        .Field("levelsBar", &FryerPropertyUpgradeItem::levelsBar);
}

}  // namespace game
