/*
 * Fills the kitchen tab from the theme catalogue and sells its entries against the balances in the
 * profile. Populate clears the list and requests one row per theme; once a row arrives, its look
 * is filled in and its button and refresh are wired. A tap leads to Buy, which pays, saves,
 * reports and populates again. The profile's theme names are the shared state that decides whether
 * a row counts as owned.
 */
#include "meta/ShopThemeList.h"

#include <algorithm>
#include <string>

#include "character/ThemeData.h"
#include "character/ThemeDatabase.h"
#include "meta/ShopItemListItem.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

namespace {

ShopPrices PricesOf(const ThemeData& t) { return {t.cost, t.premiumCost, t.premium2Cost}; }

bool Owned(const ThemeData& t) {
    const PlayerData* profile = PlayerData::instance();
    return profile && std::ranges::find(profile->themes, t.themeName) != profile->themes.end();
}

}  // namespace

void ShopThemeList::Populate() {
    ClearRows();
    if (DeferUntil(&ThemeDatabase::loaded)) return;
    const ThemeDatabase::Dictionary* themes = ThemeDatabase::dictionnary();
    if (!themes) return;
    const std::string warning = Log::Format("Unable to load theme shop list {0}.", prefabItem.key);
    // Rows arrive later, when the list or the theme may be gone, so the callbacks hold references
    // and test them on each use.
    const platform::Ref<ShopThemeList> self = this;
    for (const auto& [name, entry] : *themes) {
        if (!entry) continue;
        const platform::Ref<ThemeData> article = entry;
        CreateRow(prefabItem, warning, [self, article, warning](platform::GameObject& object) {
            ShopThemeList* list = self.get();
            ThemeData* t = article.get();
            auto* row = object.GetComponent<ShopItemListItem>();
            if (!row) Log::Warning(warning);
            if (!list || !t || !row) return;
            // Themes carry no description: the label keeps what the template says.
            FillRow(*row, {t->themeIcon, t->themeName, nullptr, PricesOf(*t), false});
            // FillRow hides the label for the null description, so this has to come after it.
            if (platform::Text* description = row->descriptionText.get()) description->gameObject().SetActive(true);
            list->WireRow(
                *row,
                [self, article] {
                    if (ShopThemeList* owner = self.get())
                        if (ThemeData* bought = article.get()) owner->Buy(*bought);
                },
                [article](ShopItemListItem& live) {
                    if (const ThemeData* shown = article.get()) RefreshButton(live, *shown);
                },
                {});
        });
    }
}

// Ownership is applied last so that it has the final say over the price test.
void ShopThemeList::RefreshButton(ShopItemListItem& row, const ThemeData& t) {
    TestPrices(row, PricesOf(t));
    if (Owned(t)) MarkOwned(row);
}

void ShopThemeList::Buy(ThemeData& t) {
    PlayerData* profile = PlayerData::instance();
    const ShopPrices prices = PricesOf(t);
    // A tap can come from a row whose state is stale, so ownership and balances are tested again
    // before anything is deducted.
    if (!profile || Owned(t) || !CanAfford(prices)) {
        Log::Warning(Log::Format("Cannot buy {0}: owned already or not enough to pay for it.", t.themeName));
        return;
    }
    profile->coins -= prices.coins;
    profile->premiumCandy -= prices.candy;
    profile->AddTheme(t.themeName);
    profile->Save();
    ReportPurchase(t.themeName, "non_consumable", prices, false);
    Populate();
}

}  // namespace game
