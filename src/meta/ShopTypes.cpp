/*
 * Makes the shop's lists, its row and the preview component known to the type registry, so that
 * content can name them, fill their fields and call the handlers. The list types build on the
 * ShopList registration, which carries the fields and handlers they share.
 */
#include "meta/ShopTypes.h"

#include "meta/ShopAccessoriesList.h"
#include "meta/ShopCharacterList.h"
#include "meta/ShopItemList.h"
#include "meta/ShopItemListItem.h"
#include "meta/ShopPreview.h"
#include "meta/ShopThemeList.h"
#include "platform/content/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

using platform::TypeRegistry;

// The quoted names are the registry's own and independent of the C++ identifiers: renaming a
// member leaves content working as long as its string stays the same.
void RegisterShopTypes() {
    TypeRegistry::Register<ShopList>("ShopList")
        .Field("prefabItem", &ShopList::prefabItem)
        .Field("listRoot", &ShopList::listRoot)
        .Field("upgradePanel", &ShopList::upgradePanel)
        .Handler("Open", &ShopList::Open)
        .Handler("Close", &ShopList::Close)
        .Handler("Refresh", &ShopList::Refresh);
    // The flag is a member of ShopList but is registered per derived type, so that the theme list,
    // which has no upgrade mode, does not expose it.
    TypeRegistry::Register<ShopItemList>("ShopItemList")
        .Base<ShopList>()
        .Field("isFryerAlternative", &ShopItemList::isFryerAlternative);
    TypeRegistry::Register<ShopCharacterList>("ShopCharacterList")
        .Base<ShopList>()
        .Field("isFryerAlternative", &ShopCharacterList::isFryerAlternative);
    // Besides its rows this list takes a second template, headerPrefab.
    TypeRegistry::Register<ShopAccessoriesList>("ShopAccessoriesList")
        .Base<ShopList>()
        .Field("headerPrefab", &ShopAccessoriesList::headerPrefab)
        .Field("isFryerAlternative", &ShopAccessoriesList::isFryerAlternative);
    TypeRegistry::Register<ShopThemeList>("ShopThemeList").Base<ShopList>();
    TypeRegistry::Register<ShopItemListItem>("ShopItemListItem")
        .Field("icon", &ShopItemListItem::icon)
        .Field("nameText", &ShopItemListItem::nameText)
        .Field("descriptionText", &ShopItemListItem::descriptionText)
        .Field("pricetext", &ShopItemListItem::pricetext)
        .Field("premiumText", &ShopItemListItem::premiumText)
        .Field("premium2Text", &ShopItemListItem::premium2Text)
        .Field("buyButton", &ShopItemListItem::buyButton)
        .Field("countText", &ShopItemListItem::countText)
        .Field("buyButtonSprite", &ShopItemListItem::buyButtonSprite)
        .Field("disabledButtonSprite", &ShopItemListItem::disabledButtonSprite);
    // The purse, the possessions and the tab are fields, so a scene can override the defaults set
    // in the class.
    TypeRegistry::Register<ShopPreview>("ShopPreview")
        .Field("scene", &ShopPreview::scene)
        .Field("coins", &ShopPreview::coins)
        .Field("premiumCandy", &ShopPreview::premiumCandy)
        .Field("premiumStar", &ShopPreview::premiumStar)
        .Field("characters", &ShopPreview::characters)
        .Field("characterAccessories", &ShopPreview::characterAccessories)
        .Field("magnets", &ShopPreview::magnets)
        .Field("tab", &ShopPreview::tab);
}

}  // namespace game
