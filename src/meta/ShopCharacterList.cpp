/*
 * Populate asks for one row per catalogue character without waiting for the row before it; each
 * finished load fills its row and registers how to buy and refresh it. A purchase tests ownership
 * and balance again, charges, saves and reports, then rebuilds the whole list.
 */
#include "meta/ShopCharacterList.h"

#include <algorithm>
#include <string>

#include "character/Character.h"
#include "character/CharacterDatabase.h"
#include "meta/ShopItemListItem.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

namespace {

ShopPrices PricesOf(const Character& c) { return {c.cost, c.premiumCost, c.premium2Cost}; }

// Ownership goes by characterName, the same string Buy hands to AddCharacter. Without a profile
// nothing counts as owned.
bool Owned(const Character& c) {
    const PlayerData* profile = PlayerData::instance();
    return profile && std::ranges::find(profile->characters, c.characterName) != profile->characters.end();
}

}  // namespace

void ShopCharacterList::Populate() {
    ClearRows();
    // The old rows are already gone here. DeferUntil starts a wait that runs Populate again once
    // the catalogue is loaded, if the list is open then.
    if (DeferUntil(&CharacterDatabase::loaded)) return;
    const CharacterDatabase::Dictionary* characters = CharacterDatabase::dictionary();
    if (!characters) return;
    const std::string warning = Log::Format("Unable to load character shop list {0}.", prefabItem.key);
    const platform::Ref<ShopCharacterList> self = this;
    for (const auto& [name, entry] : *characters) {
        if (!entry) continue;
        const platform::Ref<Character> article = entry;
        CreateRow(prefabItem, warning, [self, article, warning](platform::GameObject& object) {
            ShopCharacterList* list = self.get();
            Character* c = article.get();
            // This runs when the load completes, by which time the list or the character may be
            // gone, so all three pointers are tested before use.
            auto* row = object.GetComponent<ShopItemListItem>();
            if (!row) Log::Warning(warning);
            if (!list || !c || !row) return;
            const std::string& description = list->isFryerAlternative ? c->upgradeDescription : c->description;
            FillRow(*row, {c->icon, c->characterName, &description, PricesOf(*c), false});
            list->WireRow(
                *row,
                [self, article] {
                    if (ShopCharacterList* owner = self.get())
                        if (Character* bought = article.get()) owner->Buy(*bought);
                },
                [article](ShopItemListItem& live) {
                    if (const Character* shown = article.get()) RefreshButton(live, *shown);
                },
                platform::Ref<PropertyOwner>(c));
        });
    }
}

void ShopCharacterList::RefreshButton(ShopItemListItem& row, const Character& c) {
    // The price test may write a reason on the button, so the owned caption has to come after it.
    TestPrices(row, PricesOf(c));
    if (Owned(c)) MarkOwned(row);
}

void ShopCharacterList::Buy(Character& c) {
    PlayerData* profile = PlayerData::instance();
    const ShopPrices prices = PricesOf(c);
    // The button is the guard; a second tap before the rebuild must not sell the donut twice.
    if (!profile || Owned(c) || !CanAfford(prices)) {
        Log::Warning(Log::Format("Cannot buy {0}: owned already or not enough to pay for it.", c.characterName));
        return;
    }
    // The star price is a threshold the player must reach, not a charge.
    profile->coins -= prices.coins;
    profile->premiumCandy -= prices.candy;
    profile->AddCharacter(c.characterName);
    profile->Save();
    ReportPurchase(c.characterName, "non_consumable", prices, false);
    // Clears the rows, the tapped one included; the new ones read the new balance and ownership.
    Populate();
}

}  // namespace game
