/*
 * The list walks a fixed array of kinds and asks for a row for those the catalogue holds. A kind
 * can be bought again and again: a purchase charges all three currencies, adds the kind to the
 * profile, saves, reports and refreshes the rows in place, so that stock counts and prices follow
 * the new state.
 */
#include "meta/ShopItemList.h"

#include <string>

#include "meta/ShopItemListItem.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Text.h"
#include "powerups/ConsumableDatabase.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

namespace {

ShopPrices PricesOf(const Consumable& c) { return {c.GetPrice(), c.GetPremiumCandyCost(), c.GetPremiumStarCost()}; }

}  // namespace

void ShopItemList::Populate() {
    ClearRows();
    const std::string warning = Log::Format("Unable to load item shop list {0}.", prefabItem.key);
    for (const Consumable::ConsumableType type : s_ConsumablesTypes) {
        // NONE and MAX_COUNT drop out here, so the six kinds leave at most four rows.
        if (!ConsumableDatabase::GetConsumbale(type)) continue;
        const platform::Ref<ShopItemList> self = this;
        CreateRow(prefabItem, warning, [self, type, warning](platform::GameObject& object) {
            ShopItemList* list = self.get();
            // Looked up again instead of captured, because the load finishes later and the entry
            // may be gone by then.
            Consumable* c = ConsumableDatabase::GetConsumbale(type);
            auto* row = object.GetComponent<ShopItemListItem>();
            if (!row) Log::Warning(warning);
            if (!list || !c || !row) return;
            const std::string& description = list->isFryerAlternative ? c->upgradeDescription : c->description;
            FillRow(*row, {c->icon, c->GetConsumableName(), &description, PricesOf(*c), true});
            const platform::Ref<Consumable> article = c;
            list->WireRow(
                *row,
                [self, article] {
                    if (ShopItemList* owner = self.get())
                        if (Consumable* bought = article.get()) owner->Buy(*bought);
                },
                [self, article](ShopItemListItem& live) {
                    if (ShopItemList* owner = self.get())
                        if (const Consumable* shown = article.get()) owner->RefreshButton(live, *shown);
                },
                platform::Ref<PropertyOwner>(c));
        });
    }
}

void ShopItemList::RefreshButton(ShopItemListItem& row, const Consumable& c) {
    const PlayerData* profile = PlayerData::instance();
    if (platform::Text* count = row.countText.get()) {
        // Stays 0 both without a profile and when the profile has no entry for this kind.
        int stock = 0;
        if (profile)
            if (const auto it = profile->consumables.find(c.GetConsumableType()); it != profile->consumables.end())
                stock = it->second;
        count->text = std::to_string(stock);
    }
    TestPrices(row, PricesOf(c));
}

void ShopItemList::Buy(Consumable& c) {
    PlayerData* profile = PlayerData::instance();
    // Read once, so the check, the charge and the report work with the same amounts.
    const ShopPrices prices = PricesOf(c);
    // The button is the guard; a tap that slipped past a stale button must not go into debt.
    if (!profile || !CanAfford(prices)) {
        Log::Warning(Log::Format("Cannot buy {0}: not enough to pay for it.", c.GetConsumableName()));
        return;
    }
    profile->coins -= prices.coins;
    profile->premiumCandy -= prices.candy;
    // Stars are really spent here, unlike for donuts and icings, so the report below is told to
    // include them. A price of 2 takes 5 stars down to 3.
    profile->premiumStar -= prices.star;
    profile->Add(c.GetConsumableType());
    profile->Save();
    ReportPurchase(c.GetConsumableName(), "consumable", prices, true);
    Refresh();
}

}  // namespace game
