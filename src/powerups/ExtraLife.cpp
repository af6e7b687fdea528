/*
 * Pays out an extra life once, at its start. Setup reads two properties and stores whether one
 * life or two are due; Started waits for the base start, checks that the power-up is still
 * running, and lets Apply split that amount between lives and sprinkles.
 */
#include "powerups/ExtraLife.h"

#include "character/CharacterInputController.h"

namespace game {

void ExtraLife::SetUpConsumableValues(float /*icingMultiplier*/) {
    CheckPropertyCount(2);
    duration = k_Duration;
    SetSpawnChance();
    SetMegaBonus();
}

void ExtraLife::SetMegaBonus() {
    const PropertyReading mega = ReadProperty(1);
    megaBonusLevel = mega.level;
    // Any level above 0 is enough for two lives; the gain read below does not change the count.
    bonusLifeValue = megaBonusLevel > 0 ? 2 : 1;
    megaBonusLife = static_cast<int>(mega.upgradeValue);
}

bool ExtraLife::CanBeUsed(CharacterInputController& c) { return c.m_CurrentLife != k_MaxLives; }

platform::Routine ExtraLife::Started(platform::Ref<CharacterInputController> c) {
    const platform::Ref<ExtraLife> self(this);
    co_await Consumable::Started(c);
    CharacterInputController* controller = c.get();
    if (!StillRunning(self) || !controller) co_return;
    Apply(*controller, bonusLifeValue);
}

void ExtraLife::Apply(CharacterInputController& c, int bonusLifeValue) {
    const int lives = c.m_CurrentLife;
    // The sprinkles go to the run's counter only: the run's end pays it out (and may double it).
    if (bonusLifeValue >= 2) {
        if (lives <= k_MaxLives - 2) {
            c.m_CurrentLife = lives + 2;
        } else if (lives == k_MaxLives - 1) {
            // Four lives and a bonus of two: one life reaches the cap of five, the other becomes
            // 200 sprinkles.
            c.m_CurrentLife = lives + 1;
            c.m_Coins += k_CoinValue;
        } else {
            c.m_Coins += 2 * k_CoinValue;
        }
        return;
    }
    if (lives < k_MaxLives) c.m_CurrentLife = lives + 1;
    else c.m_Coins += k_CoinValue;
}

}  // namespace game
