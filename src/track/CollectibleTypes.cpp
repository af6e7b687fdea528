/*
 * Describes the pickup and difficulty types to the content type registry, pairing a string name
 * with a member pointer for the listed fields. The strings are the names content sees, so a
 * renamed member needs its string kept or the content changed with it. The panel also exposes
 * three of its methods as named handlers, which lets content call them without a compiled
 * reference.
 */
#include "track/CollectibleTypes.h"

#include "platform/content/Reflection.h"
#include "track/Coin.h"
#include "track/Difficulty.h"
#include "track/DifficultyEntry.h"
#include "track/SelectDifficulty.h"
#include "track/TrackManager.h"

namespace game {

using platform::TypeRegistry;

void RegisterCollectibleTypes() {
    TypeRegistry::Register<Coin>("Coin")
        .Field("value", &Coin::value)
        .Field("isPremium", &Coin::isPremium)
        .Field("isPremiumCandy", &Coin::isPremiumCandy)
        .Field("isPremiumStar", &Coin::isPremiumStar)
        .Field("isPremiumSausage", &Coin::isPremiumSausage);

    // These strings copy the member spelling letter for letter, including the capital in
    // MaxSpeedMult. The values are percentages, and a field left out of content keeps the struct's
    // default of 100.
    TypeRegistry::Register<Difficulty>("Difficulty")
        .Field("name", &Difficulty::name)
        .Field("difficultyObstacleSpawnPerc", &Difficulty::difficultyObstacleSpawnPerc)
        .Field("difficultySpawnsDistance", &Difficulty::difficultySpawnsDistance)
        .Field("scoreMult", &Difficulty::scoreMult)
        .Field("difficultyPickUpsSpawnMult", &Difficulty::difficultyPickUpsSpawnMult)
        .Field("minSpeedMult", &Difficulty::minSpeedMult)
        .Field("MaxSpeedMult", &Difficulty::MaxSpeedMult)
        .Field("speedIncrementMult", &Difficulty::speedIncrementMult);
    TypeRegistry::Register<Difficulties>("Difficulties").Field("difficulties", &Difficulties::difficulties);

    TypeRegistry::Register<DifficultyEntry>("DifficultyEntry")
        .Field("gameChallenges", &DifficultyEntry::gameChallenges)
        .Field("gameBonuses", &DifficultyEntry::gameBonuses)
        .Field("selectedBorder", &DifficultyEntry::selectedBorder);
    // The two Switch handlers take an int and ConfirmDifficulty takes nothing, so a binding has to
    // match that shape.
    TypeRegistry::Register<SelectDifficulty>("SelectDifficulty")
        .Field("trackManager", &SelectDifficulty::trackManager)
        .Field("difficultyEntries", &SelectDifficulty::difficultyEntries)
        .Field("difficulties", &SelectDifficulty::difficulties)
        .Handler("SwitchDifficulty", &SelectDifficulty::SwitchDifficulty)
        .Handler("SwitchActiveBorder", &SelectDifficulty::SwitchActiveBorder)
        .Handler("ConfirmDifficulty", &SelectDifficulty::ConfirmDifficulty);
}

}  // namespace game
