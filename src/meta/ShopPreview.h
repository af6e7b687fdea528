#pragma once
// The shop for looking at it (the "preview_shop" scene): beside the menu preview, which loads the
// game scene, it opens the shop over the menu once the menu is up and, after the shop has read the
// profile, gives the player a purse that affords some articles and not others, and a few owned ones - in memory only,
// so a look never changes the data folder's file.
#include <string>
#include <vector>

#include "platform/Component.h"

namespace game {

class ShopPreview : public platform::Component {
public:
    std::string scene = "shop";
    int coins = 250;
    int premiumCandy = 6;
    int premiumStar = 0;
    std::vector<std::string> characters = {"Donut"};
    std::vector<std::string> characterAccessories = {"DforDonut:Icing Strawberry"};
    int magnets = 2;
    // The tab on show: 0 power-ups, 1 donuts, 2 icings, 3 kitchens.
    int tab = 0;

protected:
    void Update() override;

private:
    int m_Step = 0;
};

}  // namespace game
