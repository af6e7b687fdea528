/*
 * Multiplies the run's multiplier and its sprinkles while the power-up runs. Setup works out the
 * factor; Started hands it to the track manager as a modifier keyed by this object and switches
 * the collider over, and Ended undoes both. m_Track links the two ends: it is set when the
 * modifier is added and emptied when it is removed.
 */
#include "powerups/Score2Multiplier.h"

#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "track/TrackManager.h"

namespace game {

void Score2Multiplier::SetUpConsumableValues(float icingMultiplier) {
    CheckPropertyCount(4);
    SetDuration(icingMultiplier);
    SetSpawnChance();
    SetMultiplier();
    SetMegaBonus();
}

void Score2Multiplier::SetMultiplier() {
    const PropertyReading mult = ReadProperty(2);
    baseMult = mult.baseValue;
    multIncrease = mult.upgradeValue;
    multLevel = mult.level;
    // With the base of 2, level 0 doubles and level 3 gives 2 + 3 = 5.
    multiplyValue = multiplyBaseValue + multLevel;
}

bool Score2Multiplier::SetMegaBonus() {
    const PropertyReading mega = ReadProperty(3);
    megaBonusLevel = mega.level;
    affectsPremium = megaBonusLevel > 0;
    megaBonusAffectsPremium = static_cast<int>(mega.upgradeValue);
    return affectsPremium;
}

platform::Routine Score2Multiplier::Started(platform::Ref<CharacterInputController> c) {
    const platform::Ref<Score2Multiplier> self(this);
    co_await Consumable::Started(c);
    CharacterInputController* controller = c.get();
    // Ended before the start finished: a factor added now would never be taken back.
    if (!StillRunning(self) || !controller) co_return;
    // Set after the wait, so whatever it gathered during the base start is dropped.
    m_SinceStart = 0;
    TrackManager* track = controller->trackManager ? controller->trackManager.get() : TrackManager::instance();
    if (track) {
        m_Track = track;
        // Through a handle: a factor whose power-up is gone multiplies by nothing.
        track->AddMultiplierModifier(this, [self](int multi) { return self ? self->MultiplyModify(multi) : multi; });
    }
    if (CharacterCollider* body = controller->characterCollider.get())
        body->SetMultipliedValues(true, affectsPremium, multiplyValue);
}

void Score2Multiplier::Ended(CharacterInputController& c) {
    Consumable::Ended(c);
    if (TrackManager* track = m_Track.get()) track->RemoveMultiplierModifier(this);
    m_Track.reset();
    // The collider gets the same two values as at the start, provided setup has not run in
    // between.
    if (CharacterCollider* body = c.characterCollider.get())
        body->SetMultipliedValues(false, affectsPremium, multiplyValue);
}

void Score2Multiplier::OnDestroy() {
    // Does nothing after a normal end, because Ended has already emptied m_Track.
    if (TrackManager* track = m_Track.get()) track->RemoveMultiplierModifier(this);
    m_Track.reset();
}

}  // namespace game
