#pragma once
// Invincibility: while it runs, obstacles cannot hurt the donut; they are thrown away and pay
// sprinkles times the hit bonus. The mega bonus lengthens it by a percentage.
#include "powerups/Consumable.h"

namespace game {

class Invincibility : public Consumable {
public:
    // Percent added to the whole duration by the mega bonus.
    float megaBonusDuration = 0;
    float hitValue = 0;
    float hitValueIncrease = 0;
    float hitLevel = 0;
    // Multiplier of the sprinkles paid for a thrown obstacle.
    float hitBonusMult = 0;

    ConsumableType GetConsumableType() const override { return ConsumableType::INVINCIBILITY; }
    std::string GetConsumableName() const override { return "Invincible"; }

    void SetUpConsumableValues(float icingMultiplier) override;
    float SetSpawnChance() override { return SetSpawnChanceFrom(1); }
    void SetDuration(float icingMultiplier) override;
    void SetSpecial();

    platform::Routine Started(platform::Ref<CharacterInputController> c) override;
    void Tick(CharacterInputController& c) override;
    void Ended(CharacterInputController& c) override;
};

}  // namespace game
