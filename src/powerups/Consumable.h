#pragma once
// Power-ups ("consumables"). The kinds are saved by number in the profile: never renumber.
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace game {

class Consumable : public platform::Component {
public:
    enum class ConsumableType {
        NONE = 0,
        COIN_MAG = 1,
        SCORE_MULTIPLAYER = 2,
        INVINCIBILITY = 3,
        EXTRALIFE = 4,
        MAX_COUNT = 5,
    };

    // The enumeration names as text ("COIN_MAG"); tools and logs use them.
    static std::string_view TypeName(ConsumableType type);

    virtual ConsumableType GetConsumableType() const = 0;
    virtual std::string GetConsumableName() const = 0;
};

}  // namespace game
