#pragma once
// The extra life: one more life, or two with the mega bonus; what does not fit under the cap of
// five lives is paid as sprinkles into the run's counter instead.
#include "powerups/Consumable.h"

namespace game {

class ExtraLife : public Consumable {
public:
    static constexpr int k_MaxLives = 5;
    static constexpr int k_CoinValue = 200;
    // Ends a tenth of a second after it starts: long enough for its sound and effect.
    static constexpr float k_Duration = 0.1f;

    // Property 1's gain, kept for the shop's display.
    int megaBonusLife = 1;
    // Lives added: 1, or 2 with the mega bonus.
    int bonusLifeValue = 1;

    ConsumableType GetConsumableType() const override { return ConsumableType::EXTRALIFE; }
    std::string GetConsumableName() const override { return "Life"; }

    // The icing multiplier is not used: the extra life has no duration to stretch.
    void SetUpConsumableValues(float icingMultiplier) override;
    float SetSpawnChance() override { return SetSpawnChanceFrom(0); }
    void SetMegaBonus();
    // Only the reserve slot asks: a picked-up extra life always starts.
    bool CanBeUsed(CharacterInputController& c) override;
    platform::Routine Started(platform::Ref<CharacterInputController> c) override;

private:
    // What one extra life does to a controller's lives and run sprinkles.
    static void Apply(CharacterInputController& c, int bonusLifeValue);
};

}  // namespace game
