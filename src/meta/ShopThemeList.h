#pragma once
// The shop's kitchen list: every theme of the theme catalogue, in catalogue order. Themes have no
// upgrades, so this list has no upgrade-shop mode.
#include "meta/ShopList.h"

namespace game {

class ThemeData;

class ShopThemeList : public ShopList {
public:
    void Populate() override;
    void Buy(ThemeData& t);

private:
    static void RefreshButton(ShopItemListItem& row, const ThemeData& t);
};

}  // namespace game
