#pragma once
// The sprinkle magnet: while it runs, every sprinkle in a wide, flat box around the donut is
// hung under the donut's node and handed to the collision body, which pulls it in. With the
// mega bonus it pulls premium items too.
#include <array>
#include <cstdint>

#include "platform/Math.h"
#include "powerups/Consumable.h"

namespace platform {
class Collider;
}

namespace game {

class CoinMagnet : public Consumable {
public:
    // The pickups' physics layer (layer 8).
    static constexpr std::uint32_t k_LayerMask = 256;
    static constexpr int k_MaxResults = 20;

    // Half size of the attraction box at 100 % range: 20 to each side, 1 up and down, 1 ahead
    // and behind.
    platform::Vector3 k_BaseHalfExtentsBox{20, 1, 1};
    float baseRange = 0;
    float rangeIncrease = 0;
    int rangeLevel = 0;
    platform::Vector3 k_HalfExtentsBox{0, 0, 0};
    // Kept for the shop's display.
    int megaBonusAffectsPremium = 0;
    bool affectsPremium = false;
    // The box query's buffer, so a frame of the magnet allocates nothing.
    std::array<platform::Collider*, k_MaxResults> returnColls{};

    ConsumableType GetConsumableType() const override { return ConsumableType::COIN_MAG; }
    std::string GetConsumableName() const override { return "Magnet"; }

    void SetUpConsumableValues(float icingMultiplier) override;
    float SetSpawnChance() override { return SetSpawnChanceFrom(1); }
    void SetRange();
    void SetMegaBonus();
    void Tick(CharacterInputController& c) override;

private:
    void Attract(CharacterInputController& c);
};

}  // namespace game
