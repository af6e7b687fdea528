#pragma once
// The shop's donut list: every character of the character catalogue, in catalogue order.
#include "meta/ShopList.h"

namespace game {

class Character;

class ShopCharacterList : public ShopList {
public:
    void Populate() override;
    void Buy(Character& c);

private:
    static void RefreshButton(ShopItemListItem& row, const Character& c);
};

}  // namespace game
