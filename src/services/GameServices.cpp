/*
 * Turns named game events into achievement unlocks and leaderboard scores at the platform's games
 * service. Each award method passes one fixed internal name to UnlockOnce, which translates it
 * through ServiceId, asks the service whether it is already unlocked, and only then unlocks it and
 * notes it in the run's list. Scores take the same translation but are submitted without a check
 * and leave no note. The list is shared by the whole process, while the instance pointer is
 * claimed by the first object to reach Awake.
 */
#include "services/GameServices.h"

#include <array>
#include <utility>

#include "platform/Log.h"
#include "platform/assets/SceneManager.h"
#include "platform/Scene.h"
#include "platform/services/GamesService.h"

namespace game {
namespace {
// Internal name -> games-service identifier. The local service files achievements under their
// internal names; a store build swaps in the identifiers its console hands out.
constexpr std::array<std::pair<std::string_view, std::string_view>, 25> k_ServiceIds{{
    {"Gather10000Sprinkles", "Gather10000Sprinkles"},
    {"Gather20000Sprinkles", "Gather20000Sprinkles"},
    {"Gather50000Sprinkles", "Gather50000Sprinkles"},
    {"Score2000Points", "Score2000Points"},
    {"Score10000Points", "Score10000Points"},
    {"Score20000Points", "Score20000Points"},
    {"Roll1000MetersSingle", "Roll1000MetersSingle"},
    {"Roll5000MetersSingle", "Roll5000MetersSingle"},
    {"Roll10000MetersSingle", "Roll10000MetersSingle"},
    {"Run20000MetersTotal", "Run20000MetersTotal"},
    {"Run100000MetersTotal", "Run100000MetersTotal"},
    {"Run200000MetersTotal", "Run200000MetersTotal"},
    {"Complete30Missions", "Complete30Missions"},
    {"Complete60Missions", "Complete60Missions"},
    {"Complete120Missions", "Complete120Missions"},
    {"Throw60Obstacles", "Throw60Obstacles"},
    {"Throw150Obstacles", "Throw150Obstacles"},
    {"Throw300Obstacles", "Throw300Obstacles"},
    {"FullyUpgradeGadget", "FullyUpgradeGadget"},
    {"FullyUpgradeDonut", "FullyUpgradeDonut"},
    {"FullyUpgradeIcing", "FullyUpgradeIcing"},
    {"Upgrade10Times", "Upgrade10Times"},
    {"Upgrade25Times", "Upgrade25Times"},
    {"Upgrade50Times", "Upgrade50Times"},
    {"Leaderboard", "Leaderboard"},
}};
// The list is built on first use, so it exists whichever code asks for it first. Callers get a
// reference to the one list, so clearing it also empties what an earlier caller of
// unlockedThisRun() still refers to; copy it to keep the names past the next clear.
std::vector<std::string>& RunUnlocks() {
    static std::vector<std::string> unlocks;
    return unlocks;
}
}  // namespace

const std::vector<std::string>& GameServices::unlockedThisRun() { return RunUnlocks(); }
void GameServices::ClearUnlockedThisRun() { RunUnlocks().clear(); }

// Looks through the table from the top and returns the first match. A name that is not in the
// table comes back unchanged, so an achievement without a row is still reported, under its
// internal name. In that case the result views the caller's own characters and must not outlive
// them; a table result points at literals that last for the whole program.
std::string_view GameServices::ServiceId(std::string_view internalName) {
    for (const auto& [name, id] : k_ServiceIds)
        if (name == internalName) return id;
    return internalName;
}

// The first object to wake becomes the instance. A later one destroys its whole game object, along
// with any other component on it, and returns before it can touch s_Instance or be kept across
// scene loads.
void GameServices::Awake() {
    if (s_Instance && s_Instance.get() != this) {
        gameObject().scene().Destroy(&gameObject());
        return;
    }
    s_Instance = this;
    // The reporter outlives the scene that made it, so later loads meet it and stand down.
    platform::SceneManager::DontDestroyOnLoad(&gameObject());
}

// The one path to an unlock. Asking first is what keeps the run's list to new unlocks: a second
// call for the same name in a run finds it unlocked and returns before the list is touched,
// provided the service took the first one.
void GameServices::UnlockOnce(std::string_view internalName) {
    const std::string_view id = ServiceId(internalName);
    if (platform::GamesService::IsUnlocked(id)) return;
    platform::GamesService::Unlock(id);
    // The internal name is stored, not the service's identifier, so readers of the list see the
    // same names whatever the table maps them to. The string is a copy and does not depend on the
    // caller's view.
    RunUnlocks().emplace_back(internalName);
}

void GameServices::Award10000Sprinkles() { UnlockOnce("Gather10000Sprinkles"); }
void GameServices::Award20000Sprinkles() { UnlockOnce("Gather20000Sprinkles"); }
void GameServices::Award50000Sprinkles() { UnlockOnce("Gather50000Sprinkles"); }
void GameServices::Award2000Score() { UnlockOnce("Score2000Points"); }
void GameServices::Award10000Score() { UnlockOnce("Score10000Points"); }
void GameServices::Award20000Score() { UnlockOnce("Score20000Points"); }
void GameServices::AwardRolled1000MetersSingle() {
    UnlockOnce("Roll1000MetersSingle");
    platform::Log::Info("awarded something, class call succeeded");
}
void GameServices::AwardRolled5000MetersSingle() { UnlockOnce("Roll5000MetersSingle"); }
void GameServices::AwardRolled10000MetersSingle() { UnlockOnce("Roll10000MetersSingle"); }
void GameServices::AwardRolled20000MetersTotal() { UnlockOnce("Run20000MetersTotal"); }
void GameServices::AwardRolled100000MetersTotal() { UnlockOnce("Run100000MetersTotal"); }
void GameServices::AwardRolled200000MetersTotal() { UnlockOnce("Run200000MetersTotal"); }
void GameServices::Award30Missions() { UnlockOnce("Complete30Missions"); }
void GameServices::Award60Missions() { UnlockOnce("Complete60Missions"); }
void GameServices::Award120Missions() { UnlockOnce("Complete120Missions"); }
void GameServices::Throw60Obstacles() { UnlockOnce("Throw60Obstacles"); }
void GameServices::Throw150Obstacles() { UnlockOnce("Throw150Obstacles"); }
void GameServices::Throw300Obstacles() { UnlockOnce("Throw300Obstacles"); }
void GameServices::AwardFullyUpgradedGadget() {
    UnlockOnce("FullyUpgradeGadget");
    platform::Log::Info("awarded full gadget");
}
void GameServices::AwardFullyUpgradedDonut() {
    UnlockOnce("FullyUpgradeDonut");
    platform::Log::Info("awarded full donut");
}
void GameServices::AwardFullyUpgradedIcing() {
    UnlockOnce("FullyUpgradeIcing");
    platform::Log::Info("awarded full icing");
}
void GameServices::AwardUpgraded10Times() { UnlockOnce("Upgrade10Times"); }
void GameServices::AwardUpgraded25Times() { UnlockOnce("Upgrade25Times"); }
void GameServices::AwardUpgraded50Times() {
    UnlockOnce("Upgrade50Times");
    platform::Log::Info("awarded 50times");
}

void GameServices::SubmitScoreToLeaderboard(std::int32_t score) {
    // The service takes a 64-bit score; widening from 32 bits keeps every value, negative ones
    // included.
    platform::GamesService::SubmitScore(ServiceId("Leaderboard"), static_cast<std::int64_t>(score));
}

}  // namespace game
