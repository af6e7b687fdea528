#pragma once
// The upgradable properties every character, icing and power-up carries. A property's position
// in `properties` is its index, which is also the number in its level key ("Donut:1").
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace game {

// Catalogue data of one property; its level lives in the profile, not here.
struct Property {
    std::string name;
    // None hides the description label of the upgrade shop.
    std::optional<std::string> description;
    int propertyID = 0;
    float baseValue = 0;
    std::string uDM;
    bool isPositiveNumber = false;
    float upgradeValue = 0;
    bool upgradeInPercentage = false;
    int maxLevel = 1;
    int costBase = 0;
    int costPercMult = 0;
    int starCost = 0;
    int starCostFromLv = 0;
};

class UpgradableProperty : public platform::Component {
public:
    std::vector<Property> properties;

    // Null when the index is outside the list.
    const Property* At(int propertyIndex) const;
    int count() const { return static_cast<int>(properties.size()); }
};

}  // namespace game
