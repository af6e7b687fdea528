/*
 * Maps each power-up kind to its enumerator's spelling; the views point at string literals, so
 * they stay valid for good.
 */
#include "profile/ConsumableType.h"

namespace game {

std::string_view ConsumableTypeName(ConsumableType type) {
    switch (type) {
        case ConsumableType::NONE: return "NONE";
        case ConsumableType::COIN_MAG: return "COIN_MAG";
        case ConsumableType::SCORE_MULTIPLAYER: return "SCORE_MULTIPLAYER";
        case ConsumableType::INVINCIBILITY: return "INVINCIBILITY";
        case ConsumableType::EXTRALIFE: return "EXTRALIFE";
        case ConsumableType::MAX_COUNT: return "MAX_COUNT";
    }
    // Reached by a number cast to the enumeration that matches no case.
    return "UNKNOWN";
}

}  // namespace game
