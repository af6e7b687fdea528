#include "flow/FlowTypes.h"

#include "character/CharacterInputController.h"
#include "flow/AState.h"
#include "flow/AutoplayBot.h"
#include "flow/BestRunFlag.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/LoadoutState.h"
#include "flow/QuickRun.h"
#include "flow/RunScreenTour.h"
#include "flow/TutorialState.h"
#include "platform/content/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "powerups/ConsumableDatabase.h"
#include "powerups/PowerupIcon.h"
#include "track/TrackManager.h"

namespace game {

using platform::TypeRegistry;

void RegisterFlowTypes() {
    // Abstract: a scene lists its states by their own classes, which carry the base's fields.
    TypeRegistry::Register<AState>("AState").Field("manager", &AState::manager);
    TypeRegistry::Register<GameState>("GameState")
        .Base<AState>()
        .Field("canvas", &GameState::canvas)
        .Field("trackManager", &GameState::trackManager)
        .Field("gameTheme", &GameState::gameTheme)
        .Field("coinText", &GameState::coinText)
        .Field("premiumCandyText", &GameState::premiumCandyText)
        .Field("premiumStarText", &GameState::premiumStarText)
        .Field("scoreText", &GameState::scoreText)
        .Field("distanceText", &GameState::distanceText)
        .Field("multiplierText", &GameState::multiplierText)
        .Field("countdownText", &GameState::countdownText)
        .Field("powerupZone", &GameState::powerupZone)
        .Field("lifeRectTransform", &GameState::lifeRectTransform)
        .Field("pauseMenu", &GameState::pauseMenu)
        .Field("wholeUI", &GameState::wholeUI)
        .Field("pauseButton", &GameState::pauseButton)
        .Field("inventoryIcon", &GameState::inventoryIcon)
        .Field("gameOverPopup", &GameState::gameOverPopup)
        .Field("premiumForLifeButton", &GameState::premiumForLifeButton)
        .Field("premiumCurrencyOwned", &GameState::premiumCurrencyOwned)
        .Field("adsForLifeButton", &GameState::adsForLifeButton)
        .Field("PowerupIconPrefab", &GameState::PowerupIconPrefab)
        .Field("tutorialValidatedObstacles", &GameState::tutorialValidatedObstacles)
        .Field("sideSlideTuto", &GameState::sideSlideTuto)
        .Field("upSlideTuto", &GameState::upSlideTuto)
        .Field("downSlideTuto", &GameState::downSlideTuto)
        .Field("finishTuto", &GameState::finishTuto)
        .Field("bestRunFlag", &GameState::bestRunFlag)
        .Field("newBestText", &GameState::newBestText)
        .Field("adsPlacementId", &GameState::adsPlacementId)
        .Handler("Pause", &GameState::Pause)
        .Handler("Resume", &GameState::Resume)
        .Handler("QuitToLoadout", &GameState::QuitToLoadout)
        .Handler("PremiumForLife", &GameState::PremiumForLife)
        .Handler("ShowRewardedAd", &GameState::ShowRewardedAd)
        .Handler("GameOver", &GameState::GameOver)
        .Handler("FinishTutorial", &GameState::FinishTutorial);
    TypeRegistry::Register<TutorialState>("TutorialState").Base<GameState>();
    TypeRegistry::Register<LoadoutState>("LoadoutState")
        .Base<AState>()
        .Field("trackManager", &LoadoutState::trackManager)
        .Field("characterInputController", &LoadoutState::characterInputController)
        .Handler("StartGame", &LoadoutState::StartGame);
    TypeRegistry::RegisterEnum<RunScreenTour::Action>("RunScreenTour.Action")
        .Value("Hud", RunScreenTour::Action::Hud)
        .Value("Pause", RunScreenTour::Action::Pause)
        .Value("Revive", RunScreenTour::Action::Revive);
    TypeRegistry::Register<RunScreenTour>("RunScreenTour")
        .Field("scene", &RunScreenTour::scene)
        .Field("action", &RunScreenTour::action)
        .Field("atSeconds", &RunScreenTour::atSeconds)
        .Field("premiumCandy", &RunScreenTour::premiumCandy)
        .Field("skipTutorial", &RunScreenTour::skipTutorial)
        .Field("invincible", &RunScreenTour::invincible)
        .Field("powerup", &RunScreenTour::powerup)
        .Field("equipped", &RunScreenTour::equipped);
    TypeRegistry::Register<BestRunFlag>("BestRunFlag")
        .Field("trackManager", &BestRunFlag::trackManager)
        .Field("visual", &BestRunFlag::visual)
        .Field("sideOffset", &BestRunFlag::sideOffset)
        .Field("viewDistance", &BestRunFlag::viewDistance)
        .Field("behindDistance", &BestRunFlag::behindDistance);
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
