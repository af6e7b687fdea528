/*
 * Registers the game's content types once and installs the hooks through which the profile reaches
 * back into the game. RegisterGameTypes runs InstallProfileHooks on each call, but goes on to the
 * type registrations on the first call only. The hooks are handed to PlayerData as function
 * pointers.
 */
#include "flow/GameTypes.h"

#include "character/CharacterDatabase.h"
#include "character/CharacterRunTypes.h"
#include "character/CharacterTypes.h"
#include "character/ThemeDatabase.h"
#include "flow/FlowTypes.h"
#include "meta/MetaTypes.h"
#include "missions/MissionFactory.h"
#include "obstacles/ObstacleTypes.h"
#include "platform/Routine.h"
#include "platform/content/Reflection.h"
#include "powerups/PowerupTypes.h"
#include "profile/PlayerData.h"
#include "services/GameServices.h"
#include "services/ServicesTypes.h"
#include "track/CollectibleTypes.h"
#include "track/TrackTypes.h"

namespace game {

namespace {
void StartCatalogueLoads() {
    // The catalogues take several frames and must outlive whichever screen made the profile.
    platform::RoutineRunner::StartPersistent(CharacterDatabase::LoadDatabase());
    platform::RoutineRunner::StartPersistent(ThemeDatabase::LoadDatabase());
}

// Looks the service up when called, so the hook can be installed before a GameServices instance
// exists.
MissionAchievementReporter* GamesServiceReporter() { return GameServices::instance(); }
}  // namespace

void RegisterGameTypes() {
    // Stands before the guard, so a repeated call sets the hooks again although the types are
    // skipped.
    InstallProfileHooks();
    static bool registered = false;
    if (registered) return;
    registered = true;
    platform::RegisterEngineTypes();
    RegisterCharacterTypes();
    RegisterCharacterRunTypes();
    RegisterTrackTypes();
    RegisterCollectibleTypes();
    RegisterObstacleTypes();
    RegisterPowerupTypes();
    RegisterFlowTypes();
    RegisterMetaTypes();
    RegisterServicesTypes();
}

void InstallProfileHooks() {
    RegisterMissionKinds();
    PlayerData::SetCreatedHook(&StartCatalogueLoads);
    PlayerData::SetAchievementReporter(&GamesServiceReporter);
}

}  // namespace game
