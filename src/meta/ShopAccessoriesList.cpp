/*
 * The rows form a chain of asynchronous loads in which the end of one row starts the next: a
 * header, its icings, the next header. The position travels as two indices into m_CharacterList,
 * so that list must not change while a chain runs. A new Populate makes the base class drop the
 * row still loading, and the old chain ends with it. A purchase charges the profile, saves,
 * reports and refreshes the existing rows.
 */
#include "meta/ShopAccessoriesList.h"

#include <algorithm>
#include <string>

#include "character/Character.h"
#include "character/CharacterAccessories.h"
#include "character/CharacterDatabase.h"
#include "meta/ShopItemListItem.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

namespace {

ShopPrices PricesOf(const CharacterAccessories& a) { return {a.cost, a.premiumCost, a.premium2Cost}; }

// Looks for the compound name, not the icing's own name; without a profile nothing counts as
// owned.
bool Owned(const std::string& compoundName) {
    const PlayerData* profile = PlayerData::instance();
    return profile && std::ranges::find(profile->characterAccessories, compoundName) !=
                          profile->characterAccessories.end();
}

}  // namespace

// Family Glazed and icing Mint give "Glazed:Mint". The profile stores this string, so another
// format would make owned icings look unowned.
std::string ShopAccessoriesList::CompoundName(const Character& c, const CharacterAccessories& a) {
    return std::string(c.family).append(":").append(a.accessoryName);
}

void ShopAccessoriesList::Populate() {
    ClearRows();
    m_CharacterList.clear();
    if (DeferUntil(&CharacterDatabase::loaded)) return;
    // Characters without icings are left out, so no header stands alone. Characters with 2, 0 and
    // 1 icings give a list of two, built as header, icing, icing, header, icing.
    if (const CharacterDatabase::Dictionary* characters = CharacterDatabase::dictionary())
        for (const auto& [name, entry] : *characters)
            if (entry && !entry->accessories.empty()) m_CharacterList.push_back(entry);
    if (m_CharacterList.empty()) return;
    AddHeader(0);
}

void ShopAccessoriesList::AddHeader(std::size_t character) {
    const platform::Ref<ShopAccessoriesList> self = this;
    // The chain ends at a header that fails: its icings would stand under the wrong donut.
    CreateRow(
        headerPrefab, Log::Format("Unable to load header {0}.", headerPrefab.key),
        [](platform::GameObject& header) {
            if (auto* label = header.GetComponentInChildren<platform::Text>(true)) label->text = k_HeaderText;
        },
        [self, character](bool built) {
            ShopAccessoriesList* list = self.get();
            if (list && built) list->AddIcing(character, 0);
        });
}

void ShopAccessoriesList::AddIcing(std::size_t character, std::size_t icing) {
    const Character* owner = character < m_CharacterList.size() ? m_CharacterList[character].get() : nullptr;
    if (!owner) return;
    // Advance finds no later icing either and moves on to the next character's header.
    if (icing >= owner->accessories.size()) {
        Advance(character, icing);
        return;
    }
    // The load finishes later, so the callbacks hold references and check them again instead of
    // keeping raw pointers.
    const platform::Ref<ShopAccessoriesList> self = this;
    const platform::Ref<Character> who = m_CharacterList[character];
    const platform::Ref<CharacterAccessories> article = owner->accessories[icing];
    const std::string warning = Log::Format("Unable to load shop accessory list {0}.", prefabItem.key);
    CreateRow(
        prefabItem, warning,
        [self, who, article, warning](platform::GameObject& object) {
            ShopAccessoriesList* list = self.get();
            const Character* c = who.get();
            CharacterAccessories* a = article.get();
            auto* row = object.GetComponent<ShopItemListItem>();
            if (!row) Log::Warning(warning);
            if (!list || !c || !a || !row) return;
            const std::string compoundName = CompoundName(*c, *a);
            const std::string& description = list->isFryerAlternative ? a->upgradeDescription : a->description;
            FillRow(*row, {a->accessoryIcon, a->accessoryName, &description, PricesOf(*a), false});
            list->WireRow(
                *row,
                [self, compoundName, article] {
                    ShopAccessoriesList* shop = self.get();
                    const CharacterAccessories* bought = article.get();
                    if (shop && bought) shop->Buy(compoundName, bought->cost, bought->premiumCost);
                },
                [compoundName, article](ShopItemListItem& live) {
                    if (const CharacterAccessories* shown = article.get()) RefreshButton(live, *shown, compoundName);
                },
                platform::Ref<PropertyOwner>(a));
        },
        [self, character, icing](bool) {
            // The result is ignored: an icing row that fails to load is skipped and the chain goes
            // on, unlike at a header.
            if (ShopAccessoriesList* list = self.get()) list->Advance(character, icing);
        });
}

void ShopAccessoriesList::Advance(std::size_t character, std::size_t icing) {
    const Character* owner = character < m_CharacterList.size() ? m_CharacterList[character].get() : nullptr;
    // With 2 icings, icing 0 leads to icing 1 because 0 + 1 < 2; icing 1 fails the test and the
    // next header follows. After the last character nothing is started.
    if (owner && icing + 1 < owner->accessories.size()) {
        AddIcing(character, icing + 1);
        return;
    }
    if (character + 1 < m_CharacterList.size()) AddHeader(character + 1);
}

void ShopAccessoriesList::RefreshButton(ShopItemListItem& row, const CharacterAccessories& a,
                                        const std::string& compoundName) {
    // Prices go first, so that the owned caption replaces any "Not enough" text.
    TestPrices(row, PricesOf(a));
    if (Owned(compoundName)) MarkOwned(row);
}

void ShopAccessoriesList::Buy(const std::string& name, int cost, int premiumCandyCost) {
    PlayerData* profile = PlayerData::instance();
    // The star price is a threshold the button already demanded; only these two are charged.
    if (!profile || Owned(name) || !CanAfford({cost, premiumCandyCost, 0})) {
        Log::Warning(Log::Format("Cannot buy {0}: owned already or not enough to pay for it.", name));
        return;
    }
    profile->coins -= cost;
    profile->premiumCandy -= premiumCandyCost;
    profile->AddAccessory(name);
    profile->Save();
    ReportPurchase(name, "non_consumable", {cost, premiumCandyCost, 0}, false);
    // The rows are refreshed in place, so the chain need not run again, and rows with the same
    // compound name turn owned together.
    Refresh();
}

}  // namespace game
