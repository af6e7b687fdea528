#pragma once
// The power-up kinds. The profile counts its stock by kind and the save file stores the kinds by
// number, so the enumeration lives here at the bottom of the game, where the power-ups, the shop
// and the profile all reach it. Never renumber.
#include <string_view>

namespace game {

enum class ConsumableType {
    NONE = 0,
    COIN_MAG = 1,
    SCORE_MULTIPLAYER = 2,
    INVINCIBILITY = 3,
    EXTRALIFE = 4,
    MAX_COUNT = 5,
};

// The enumeration names as text ("COIN_MAG"); "UNKNOWN" for a number that is no kind.
std::string_view ConsumableTypeName(ConsumableType type);

}  // namespace game
