/*
 * Keeps the character's collider invincible while the power-up runs. Setup derives the duration
 * and the hit multiplier; Started copies both to the collider after the base start, Tick renews
 * the flag, and Ended clears the flag and the multiplier. A missing collider is skipped at each of
 * these steps.
 */
#include "powerups/Invincibility.h"

#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"

namespace game {

void Invincibility::SetUpConsumableValues(float icingMultiplier) {
    CheckPropertyCount(4);
    SetDuration(icingMultiplier);
    SetSpawnChance();
    SetSpecial();
}

void Invincibility::SetDuration(float icingMultiplier) {
    Consumable::SetDuration(icingMultiplier);
    const PropertyReading mega = ReadProperty(3);
    megaBonusLevel = mega.level;
    if (megaBonusLevel <= 0) return;
    megaBonusDuration = mega.upgradeValue;
    // The percentage is taken of the duration the base call left, so that call comes first: 10
    // seconds with a gain of 50 becomes 15.
    duration += megaBonusDuration * duration / 100;
}

void Invincibility::SetSpecial() {
    const PropertyReading hit = ReadProperty(2);
    hitValue = hit.baseValue;
    hitValueIncrease = hit.upgradeValue;
    hitLevel = static_cast<float>(hit.level);
    // A base of 2, a gain of 0.5 and level 3 give 2 + 0.5 * 3 = 3.5.
    hitBonusMult = hitValue + hitValueIncrease * hitLevel;
}

platform::Routine Invincibility::Started(platform::Ref<CharacterInputController> c) {
    const platform::Ref<Invincibility> self(this);
    co_await Consumable::Started(c);
    CharacterInputController* controller = c.get();
    // Ended before the start finished: invincibility switched on now would outlive it.
    if (!StillRunning(self) || !controller) co_return;
    CharacterCollider* body = controller->characterCollider.get();
    if (!body) co_return;
    body->SetInvincible(duration);
    body->invincibilityHitMultiplier = hitBonusMult;
}

void Invincibility::Tick(CharacterInputController& c) {
    Consumable::Tick(c);
    // Every frame, the last included: the blinking after a hit may have switched it off.
    if (CharacterCollider* body = c.characterCollider.get()) body->m_Invincible = true;
}

void Invincibility::Ended(CharacterInputController& c) {
    Consumable::Ended(c);
    CharacterCollider* body = c.characterCollider.get();
    if (!body) return;
    body->m_Invincible = false;
    body->invincibilityHitMultiplier = 1;
}

}  // namespace game
