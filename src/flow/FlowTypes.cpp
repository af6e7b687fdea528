#include "flow/FlowTypes.h"

#include "character/CharacterInputController.h"
#include "flow/AState.h"
#include "flow/AutoplayBot.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/QuickRun.h"
#include "flow/TutorialState.h"
#include "platform/content/Reflection.h"
#include "powerups/ConsumableDatabase.h"
#include "track/TrackManager.h"

namespace game {

using platform::TypeRegistry;

void RegisterFlowTypes() {
    // Abstract: a scene lists its states by their own classes, which carry the base's fields.
    TypeRegistry::Register<AState>("AState").Field("manager", &AState::manager);
    TypeRegistry::Register<GameState>("GameState").Base<AState>();
    TypeRegistry::Register<TutorialState>("TutorialState").Base<GameState>();
    // The stack and the name map are built when the manager is enabled, never by content.
    TypeRegistry::Register<GameManager>("GameManager")
        .Field("states", &GameManager::states)
        .Field("m_ConsumableDatabase", &GameManager::m_ConsumableDatabase);

    TypeRegistry::Register<QuickRun>("QuickRun")
        .Field("trackManager", &QuickRun::trackManager)
        .Field("characterController", &QuickRun::characterController)
        .Field("consumableDatabase", &QuickRun::consumableDatabase)
        .Field("powerupToUse", &QuickRun::powerupToUse)
        .Field("runs", &QuickRun::runs)
        .Field("firstTrackSeed", &QuickRun::firstTrackSeed)
        .Field("maxRunSeconds", &QuickRun::maxRunSeconds)
        .Field("deathWait", &QuickRun::deathWait);

    TypeRegistry::Register<AutoplayBot>("AutoplayBot")
        .Field("characterController", &AutoplayBot::characterController)
        .Field("trackManager", &AutoplayBot::trackManager)
        .Field("reactionTime", &AutoplayBot::reactionTime)
        .Field("errorChance", &AutoplayBot::errorChance)
        .Field("lookAheadSeconds", &AutoplayBot::lookAheadSeconds)
        .Field("dodgeSeconds", &AutoplayBot::dodgeSeconds)
        .Field("enabledWhileRunning", &AutoplayBot::enabledWhileRunning);
}

}  // namespace game
