#pragma once
// The shop's power-up list: one row per kind the power-up catalogue holds, in kind order. A
// power-up is never owned; its row shows how many the player has in stock.
#include <array>

#include "meta/ShopList.h"
#include "powerups/Consumable.h"

namespace game {

class ShopItemList : public ShopList {
public:
    // Every kind in ascending order; the catalogue has no entry for NONE or MAX_COUNT.
    static constexpr std::array<Consumable::ConsumableType, 6> s_ConsumablesTypes{
        Consumable::ConsumableType::NONE,          Consumable::ConsumableType::COIN_MAG,
        Consumable::ConsumableType::SCORE_MULTIPLAYER, Consumable::ConsumableType::INVINCIBILITY,
        Consumable::ConsumableType::EXTRALIFE,     Consumable::ConsumableType::MAX_COUNT,
    };

    void Populate() override;
    void Buy(Consumable& c);

private:
    void RefreshButton(ShopItemListItem& row, const Consumable& c);
};

}  // namespace game
