/*
 * Binds the text names used by content to C++ classes, their data members, their callable methods
 * and one enum. It is a single run of registration chains that touches no instance: each chain
 * opens with a type name, then attaches member pointers under string keys. Base types come ahead
 * of the types that name them, so AState precedes GameState and LoadoutState, and GameState
 * precedes TutorialState. Taking a member's address needs the full class definition, which is why
 * the header of every registered class is included.
 */
#include "flow/FlowTypes.h"

#include "character/CharacterInputController.h"
#include "flow/AState.h"
#include "flow/AutoplayBot.h"
#include "flow/BestRunFlag.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/LevelLoader.h"
#include "flow/LicenceDisplayer.h"
#include "flow/LoadoutState.h"
#include "flow/MainMenu.h"
#include "flow/MenuPreview.h"
#include "flow/QuickRun.h"
#include "flow/Quit.h"
#include "flow/RunScreenTour.h"
#include "flow/SimpleAdressablesSpawn.h"
#include "flow/StartButton.h"
#include "flow/TutorialState.h"
#include "meta/AvaiableDonutsCountdown.h"
#include "meta/Leaderboard.h"
#include "meta/LoginRewards.h"
#include "missions/MissionUI.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Reflection.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "powerups/ConsumableDatabase.h"
#include "powerups/PowerupIcon.h"
#include "track/SelectDifficulty.h"
#include "track/TrackManager.h"

namespace game {

using platform::TypeRegistry;

// The string and the member pointer in a Field or Handler call are independent. The compiler
// checks that the member exists, but it can't check the string, so renaming a member leaves the
// old key in force until the literal is changed too, and content written with a key has to change
// along with it. Keys follow the member's exact spelling, as in "avaiableDonutsCountdown" and
// "accesoryNameDisplay". A member added to one of these classes gets no key until a line is added
// to its chain.
void RegisterFlowTypes() {
    // The start-up screen and the generic scene buttons.
    TypeRegistry::Register<SimpleAdressablesSpawn>("SimpleAdressablesSpawn")
        .Field("ambientAndActors", &SimpleAdressablesSpawn::ambientAndActors)
        .Field("startButton", &SimpleAdressablesSpawn::startButton)
        .Field("startButtonText", &SimpleAdressablesSpawn::startButtonText)
        .Field("downloadingTextGO", &SimpleAdressablesSpawn::downloadingTextGO)
        .Field("downloadingBackground", &SimpleAdressablesSpawn::downloadingBackground)
        .Field("percentageCompleteSlider", &SimpleAdressablesSpawn::percentageCompleteSlider)
        .Field("percentageText", &SimpleAdressablesSpawn::percentageText)
        .Field("loadingTexts", &SimpleAdressablesSpawn::loadingTexts);
    // This type exposes methods only. Handler binds a name to a member function, where Field binds
    // one to a data member, so content can name these three actions but has no value to fill in.
    TypeRegistry::Register<LicenceDisplayer>("LicenceDisplayer")
        .Handler("Accepted", &LicenceDisplayer::Accepted)
        .Handler("Refuse", &LicenceDisplayer::Refuse)
        .Handler("Close", &LicenceDisplayer::Close);
    // Keys belong to the type they are chained to: LoadoutState registers a "StartGame" handler as
    // well, and the two lead to different methods.
    TypeRegistry::Register<StartButton>("StartButton").Handler("StartGame", &StartButton::StartGame);
    TypeRegistry::Register<MainMenu>("MainMenu").Handler("LoadScene", &MainMenu::LoadScene);
    TypeRegistry::Register<LevelLoader>("LevelLoader").Handler("LoadLevel", &LevelLoader::LoadLevel);
    // The type key is "Quit" and the method key is "Quitter"; a button has to name the latter as
    // its action.
    TypeRegistry::Register<Quit>("Quit").Handler("Quitter", &Quit::Quitter);
    // Abstract: a scene lists its states by their own classes, which carry the base's fields.
    TypeRegistry::Register<AState>("AState").Field("manager", &AState::manager);
    // The registered type name is not the name used for switching. GameManager files each state
    // under what its GetName() returns, and the game-over screen asks for "Game" and "Loadout", so
    // changing the literal here doesn't affect SwitchState. The inherited `manager` field comes in
    // through Base; whatever content puts there is replaced when GameManager::OnEnable registers
    // the state and points it at itself.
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
    // The empty chain is deliberate: the fields and handlers come through GameState, and `manager`
    // through GameState's own base. The separate entry still matters, because it creates an object
    // of a distinct class, and GameManager::OnApplicationQuit compares exact types to tell a real
    // run from the tutorial.
    TypeRegistry::Register<TutorialState>("TutorialState").Base<GameState>();
    // LoadoutState is a sibling of GameState, not a child, so keys they have in common, such as
    // "trackManager", "coinText", "premiumCandyText" and "premiumStarText", are registered again
    // here against this class's own members. Changing one of them for GameState does nothing for
    // this screen.
    TypeRegistry::Register<LoadoutState>("LoadoutState")
        .Base<AState>()
        .Field("trackManager", &LoadoutState::trackManager)
        .Field("characterInputController", &LoadoutState::characterInputController)
        .Field("skyMeshFilter", &LoadoutState::skyMeshFilter)
        .Field("avaiableDonutsCountdown", &LoadoutState::avaiableDonutsCountdown)
        .Field("inventoryCanvas", &LoadoutState::inventoryCanvas)
        .Field("charNameDisplay", &LoadoutState::charNameDisplay)
        .Field("charSelect", &LoadoutState::charSelect)
        .Field("charPosition", &LoadoutState::charPosition)
        .Field("themeNameDisplay", &LoadoutState::themeNameDisplay)
        .Field("themeSelect", &LoadoutState::themeSelect)
        .Field("themeIcon", &LoadoutState::themeIcon)
        .Field("themePosition", &LoadoutState::themePosition)
        .Field("powerupSelect", &LoadoutState::powerupSelect)
        .Field("powerupIcon", &LoadoutState::powerupIcon)
        .Field("powerupCount", &LoadoutState::powerupCount)
        .Field("noItemIcon", &LoadoutState::noItemIcon)
        .Field("accessoriesSelector", &LoadoutState::accessoriesSelector)
        .Field("accesoryNameDisplay", &LoadoutState::accesoryNameDisplay)
        .Field("accessoryIconDisplay", &LoadoutState::accessoryIconDisplay)
        .Field("startDecoration", &LoadoutState::startDecoration)
        .Field("decPosition", &LoadoutState::decPosition)
        .Field("leaderboard", &LoadoutState::leaderboard)
        .Field("missionPopup", &LoadoutState::missionPopup)
        .Field("runButton", &LoadoutState::runButton)
        .Field("tutorialBlocker", &LoadoutState::tutorialBlocker)
        .Field("tutorialPrompt", &LoadoutState::tutorialPrompt)
        .Field("tutorial2Blocker", &LoadoutState::tutorial2Blocker)
        .Field("tutorial3Blocker", &LoadoutState::tutorial3Blocker)
        .Field("UIGroundFilter", &LoadoutState::UIGroundFilter)
        .Field("menuTheme", &LoadoutState::menuTheme)
        .Field("consumableIcon", &LoadoutState::consumableIcon)
        .Field("rateUsPopUp", &LoadoutState::rateUsPopUp)
        .Field("loginRewards", &LoadoutState::loginRewards)
        .Field("selectDifficulty", &LoadoutState::selectDifficulty)
        .Field("loadingTexts", &LoadoutState::loadingTexts)
        .Field("coinText", &LoadoutState::coinText)
        .Field("premiumCandyText", &LoadoutState::premiumCandyText)
        .Field("premiumStarText", &LoadoutState::premiumStarText)
        .Handler("ChangeCharacter", &LoadoutState::ChangeCharacter)
        .Handler("ChangeAccessory", &LoadoutState::ChangeAccessory)
        .Handler("ChangeTheme", &LoadoutState::ChangeTheme)
        .Handler("ChangeConsumable", &LoadoutState::ChangeConsumable)
        .Handler("StartGame", &LoadoutState::StartGame)
        .Handler("GoToStore", &LoadoutState::GoToStore)
        .Handler("GoToFryer", &LoadoutState::GoToFryer)
        .Handler("Openleaderboard", &LoadoutState::Openleaderboard)
        .Handler("Refresh", &LoadoutState::Refresh)
        .Handler("UnequipPowerup", &LoadoutState::UnequipPowerup);
    // Without a Base call or handlers, this entry offers only values to fill in; the type takes no
    // part in the state list that GameManager holds.
    TypeRegistry::Register<MenuPreview>("MenuPreview")
        .Field("scene", &MenuPreview::scene)
        .Field("coins", &MenuPreview::coins)
        .Field("premiumCandy", &MenuPreview::premiumCandy)
        .Field("premiumStar", &MenuPreview::premiumStar)
        .Field("characters", &MenuPreview::characters)
        .Field("characterAccessories", &MenuPreview::characterAccessories)
        .Field("usedAccessory", &MenuPreview::usedAccessory)
        .Field("magnets", &MenuPreview::magnets)
        .Field("extraLives", &MenuPreview::extraLives)
        .Field("chooseDifficulty", &MenuPreview::chooseDifficulty)
        .Field("overlay", &MenuPreview::overlay)
        .Field("overlayPress", &MenuPreview::overlayPress);
    // The nested enum has its own entry, under a dotted key that is plain text, not a C++ scope.
    // Each enumerator is paired with its name by hand, so a new action needs another Value line
    // before content can refer to it by name.
    TypeRegistry::RegisterEnum<RunScreenTour::Action>("RunScreenTour.Action")
        .Value("Hud", RunScreenTour::Action::Hud)
        .Value("Pause", RunScreenTour::Action::Pause)
        .Value("Revive", RunScreenTour::Action::Revive);
    // The field key "action" starts in lower case and the enum's key ends in "Action"; they are
    // two separate names, one for the member and one for its nested type.
    TypeRegistry::Register<RunScreenTour>("RunScreenTour")
        .Field("scene", &RunScreenTour::scene)
        .Field("action", &RunScreenTour::action)
        .Field("atSeconds", &RunScreenTour::atSeconds)
        .Field("premiumCandy", &RunScreenTour::premiumCandy)
        .Field("skipTutorial", &RunScreenTour::skipTutorial)
        .Field("invincible", &RunScreenTour::invincible)
        .Field("powerup", &RunScreenTour::powerup)
        .Field("equipped", &RunScreenTour::equipped);
    // GameState has a field keyed "bestRunFlag", which differs from this type key only in the case
    // of its first letter. The field names a member, while this literal names the class.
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

    // The controller's key here is "characterController", as in AutoplayBot, whereas LoadoutState
    // uses "characterInputController". A block of values copied from one type to the other needs
    // that key changed.
    TypeRegistry::Register<QuickRun>("QuickRun")
        .Field("trackManager", &QuickRun::trackManager)
        .Field("characterController", &QuickRun::characterController)
        .Field("consumableDatabase", &QuickRun::consumableDatabase)
        .Field("powerupToUse", &QuickRun::powerupToUse)
        .Field("runs", &QuickRun::runs)
        .Field("firstTrackSeed", &QuickRun::firstTrackSeed)
        .Field("maxRunSeconds", &QuickRun::maxRunSeconds)
        .Field("deathWait", &QuickRun::deathWait);

    // The chain passes no limits or defaults for numbers such as reactionTime and errorChance, so
    // any bound on them has to be kept by the class that uses them, not here.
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
