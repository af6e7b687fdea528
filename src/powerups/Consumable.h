#pragma once
// Power-ups ("consumables"). The kinds are saved by number in the profile: never renumber.
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "profile/ConsumableType.h"

namespace game {

class Consumable : public platform::Component {
public:
    // Defined with the profile, which stores the stock by kind; every Part names it through here.
    using ConsumableType = game::ConsumableType;

    // The enumeration names as text ("COIN_MAG"); tools and logs use them.
    static std::string_view TypeName(ConsumableType type) { return ConsumableTypeName(type); }

    virtual ConsumableType GetConsumableType() const = 0;
    virtual std::string GetConsumableName() const = 0;
};

}  // namespace game
