#pragma once
// What the shop's lists share: the row template, the container the rows are attached to, the
// refresh registrations of the sellable rows, and the row building, price test and purchase
// reporting that every article kind goes through. A list is populated each time it opens and
// forgets its registrations when it closes. In the upgrade shop (isFryerAlternative) a row does
// not sell: its button opens the property-upgrade panel for the article.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/content/Reflection.h"

namespace platform {
class GameObject;
}

namespace game {

class PropertyOwner;
class ShopItemListItem;
class ShopUI;

// An article's price in each currency; 0 costs nothing in that currency.
struct ShopPrices {
    int coins = 0;
    int candy = 0;
    int star = 0;
};

// What a row shows of its article. A null description hides the description label.
struct ShopRowLook {
    std::string icon;
    std::string name;
    const std::string* description = nullptr;
    ShopPrices prices;
    bool showCount = false;
};

class ShopList : public platform::Component {
public:
    using RefreshCallback = std::function<void()>;

    platform::AssetRef prefabItem;
    platform::Ref<platform::GameObject> listRoot;
    platform::Ref<platform::GameObject> upgradePanel;
    bool isFryerAlternative = false;

    // Populates, then shows the list.
    void Open();
    // Hides the list and forgets every row's refresh.
    void Close();
    // Every registered row re-tests its prices and ownership.
    void Refresh();
    virtual void Populate() = 0;

    bool isOpen() const;
    std::size_t refreshCount() const { return m_RefreshCallback.size(); }
    // The upgrade panel's own list (Part of the upgrade shop) fills itself for one article.
    virtual void PopulateFor(PropertyOwner& /*article*/) {}

protected:
    // Forgets the registrations and destroys every row under listRoot; rows of an earlier populate
    // still being created are released when they arrive.
    void ClearRows();
    // Instantiates `prefab`; on completion the row is attached to listRoot and `build` runs. A
    // creation that yields no row logs `warning`; `after` is told which it was (chains go on).
    void CreateRow(const platform::AssetRef& prefab, const std::string& warning,
                   std::function<void(platform::GameObject&)> build, std::function<void(bool built)> after = {});
    // The row's look (common populate steps 4 to 7).
    static void FillRow(ShopItemListItem& row, const ShopRowLook& look);
    // Shop: the button buys and the row registers its refresh and runs it once. Upgrade shop: the
    // button opens the panel; no price test, no count label.
    void WireRow(ShopItemListItem& row, std::function<void()> buy, std::function<void(ShopItemListItem&)> refresh,
                 platform::Ref<PropertyOwner> article);
    // Turns each price red or black and disables the button for a price above the balance; never
    // enables it. True when every price is affordable.
    static bool TestPrices(ShopItemListItem& row, const ShopPrices& prices);
    static void MarkOwned(ShopItemListItem& row);
    // Whether the profile can pay these prices (the guard a purchase re-checks).
    static bool CanAfford(const ShopPrices& prices);
    // Shows the upgrade panel for the article and advances the fryer tutorial once.
    void OpenPanel(PropertyOwner& article);
    // Reports an acquired article and what it cost. `spendStars`: only power-ups pay their stars.
    static void ReportPurchase(const std::string& itemId, const char* itemType, const ShopPrices& prices,
                               bool spendStars);
    // A catalogue still loading: true, and the list populates again once `ready` answers true.
    bool DeferUntil(bool (*ready)());
    // The screen controller above this list, else the first one of the scene.
    ShopUI* FindScreen() const;

    std::vector<RefreshCallback> m_RefreshCallback;
    // Rows from an older populate are not wanted once a newer one started.
    std::uint64_t m_PopulateGeneration = 0;
    bool m_Deferred = false;

private:
    platform::Routine PopulateWhen(bool (*ready)());
};

}  // namespace game
