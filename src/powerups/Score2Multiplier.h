#pragma once
// The score multiplier: while it runs, the run's multiplier is multiplied by its factor and the
// sprinkles count that many times (premium items too, with the mega bonus).
#include "platform/Object.h"
#include "powerups/Consumable.h"

namespace game {

class TrackManager;

class Score2Multiplier : public Consumable {
public:
    int multiplyBaseValue = 2;
    // Property 2's values, read for the shop's display; the factor is the base plus the level.
    float baseMult = 0;
    float multIncrease = 0;
    int multLevel = 0;
    int multiplyValue = 0;
    int megaBonusAffectsPremium = 0;
    bool affectsPremium = false;

    ConsumableType GetConsumableType() const override { return ConsumableType::SCORE_MULTIPLAYER; }
    std::string GetConsumableName() const override { return "Multiplier"; }

    void SetUpConsumableValues(float icingMultiplier) override;
    float SetSpawnChance() override { return SetSpawnChanceFrom(1); }
    void SetMultiplier();
    // Whether the mega bonus is owned.
    bool SetMegaBonus();
    int MultiplyModify(int multi) const { return multi * multiplyValue; }

    platform::Routine Started(platform::Ref<CharacterInputController> c) override;
    void Ended(CharacterInputController& c) override;

protected:
    // A power-up destroyed without being ended (a scene unloaded mid-run) takes its factor along.
    void OnDestroy() override;

private:
    // The run controller the factor was handed to, so it is taken back from the same one.
    platform::Ref<TrackManager> m_Track;
};

}  // namespace game
