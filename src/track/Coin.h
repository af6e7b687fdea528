#pragma once
// The component on every pickup: sprinkles (pooled) and the premium candy and star (released to
// the asset catalogue when picked up). What a pickup does is the collision body's business.
#include <memory>

#include "platform/Component.h"
#include "track/Pooler.h"

namespace game {

class Coin : public platform::Component {
public:
    int value = 1;
    bool isPremium = false;
    bool isPremiumCandy = false;
    bool isPremiumStar = false;
    bool isPremiumSausage = false;

    // The run's sprinkle pool, replaced at every fresh run start.
    static inline std::unique_ptr<Pooler> coinPool;
};

}  // namespace game
