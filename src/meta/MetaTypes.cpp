/*
 * Registers the components of the menus, missions, shop and game-over screen with the type
 * registry, each under a string name with its fields and handlers. A field pairs a name with a
 * data member, and a handler pairs one with a method. RegisterMetaTypes is the single entry point:
 * it first calls the functions that keep their registrations elsewhere, then lists the remaining
 * types itself. The strings are independent of the C++ identifiers, so the two have to be kept in
 * step by hand.
 */
#include "meta/MetaTypes.h"

#include "flow/AState.h"
#include "flow/GameOverState.h"
#include "flow/LoadoutState.h"
#include "meta/AvaiableDonutsCountdown.h"
#include "meta/ChallengesPanel.h"
#include "meta/GameOverPreview.h"
#include "meta/HighscoreUI.h"
#include "meta/Leaderboard.h"
#include "meta/LoginRewards.h"
#include "meta/OpenURL.h"
#include "meta/RatePreview.h"
#include "meta/RateUs.h"
#include "meta/ShareButton.h"
#include "meta/ShopTypes.h"
#include "meta/ShopUI.h"
#include "meta/UpgradePropertyListTypes.h"
#include "missions/AdsForMission.h"
#include "missions/MissionEntry.h"
#include "missions/MissionUI.h"
#include "platform/content/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "services/GameServices.h"
#include "track/TrackManager.h"

namespace game {

using platform::TypeRegistry;

void RegisterMetaTypes() {
    // Brings in LoginRewards and LoginRewardsPreview, whose fields are listed in
    // LoginRewardsTypes.cpp; a new popup setting is added there and not here. Without this call,
    // this function would leave both types unregistered.
    RegisterLoginRewardsTypes();
    RegisterShopTypes();
    RegisterUpgradePropertyListTypes();
    // The spelling "Avaiable" runs through the class, its members and these strings alike.
    // Correcting it in the C++ names alone would leave the registered names as they are, and
    // correcting the strings would break content that uses the present ones.
    TypeRegistry::Register<AvaiableDonutsCountdown>("AvaiableDonutsCountdown")
        .Field("secondsToBake", &AvaiableDonutsCountdown::secondsToBake)
        .Field("avaiableDonutsNumberText", &AvaiableDonutsCountdown::avaiableDonutsNumberText)
        .Field("avaiableDonutsTimerText", &AvaiableDonutsCountdown::avaiableDonutsTimerText)
        .Field("startButtons", &AvaiableDonutsCountdown::startButtons)
        .Field("adButtons", &AvaiableDonutsCountdown::adButtons)
        .Field("placementId", &AvaiableDonutsCountdown::placementId)
        .Handler("UpdateAvaiableDonuts", &AvaiableDonutsCountdown::UpdateAvaiableDonuts)
        .Handler("StartAccelerateBakingAD", &AvaiableDonutsCountdown::StartAccelerateBakingAD)
        .Handler("AddDonut", &AvaiableDonutsCountdown::AddDonut);

    // The ways to start a challenge are separate handlers, so a button chooses one by the name it
    // is bound to and needs no extra setting.
    TypeRegistry::Register<ChallengesPanel>("ChallengesPanel")
        .Field("panel", &ChallengesPanel::panel)
        .Field("loadout", &ChallengesPanel::loadout)
        .Field("weeklySeedText", &ChallengesPanel::weeklySeedText)
        .Field("weeklyDaysLeftText", &ChallengesPanel::weeklyDaysLeftText)
        .Field("weeklyBestText", &ChallengesPanel::weeklyBestText)
        .Handler("Open", &ChallengesPanel::Open)
        .Handler("Close", &ChallengesPanel::Close)
        .Handler("PlayWeekly", &ChallengesPanel::PlayWeekly)
        .Handler("PlayOneLife", &ChallengesPanel::PlayOneLife)
        .Handler("PlaySprint", &ChallengesPanel::PlaySprint);

    // Leaderboard's playerEntry is a reference to this type, and the score label registered here
    // is the one a caller fills before calling Populate.
    TypeRegistry::Register<HighscoreUI>("HighscoreUI")
        .Field("number", &HighscoreUI::number)
        .Field("playerName", &HighscoreUI::playerName)
        .Field("inputName", &HighscoreUI::inputName)
        .Field("score", &HighscoreUI::score);

    // The same type serves the menu's table and both game-over tables, so what sets them apart
    // comes from each object's values. entriesCount starts at 0 and has to be set for list rows to
    // be expected. The colours keep the header's defaults until something writes them. Populate is
    // not a handler: it relies on its caller having prepared the player's row, which a plain
    // button press would not do.
    TypeRegistry::Register<Leaderboard>("Leaderboard")
        .Field("entriesRoot", &Leaderboard::entriesRoot)
        .Field("entriesCount", &Leaderboard::entriesCount)
        .Field("playerEntry", &Leaderboard::playerEntry)
        .Field("displayPlayer", &Leaderboard::displayPlayer)
        .Field("forcePlayerDisplay", &Leaderboard::forcePlayerDisplay)
        .Field("first", &Leaderboard::first)
        .Field("second", &Leaderboard::second)
        .Field("third", &Leaderboard::third)
        .Field("others", &Leaderboard::others)
        .Handler("Open", &Leaderboard::Open)
        .Handler("Close", &Leaderboard::Close);

    // The opening method is registered as "CallOpen", unlike the "Open" of Leaderboard and
    // ChallengesPanel, so a binding copied from those panels needs the other name.
    TypeRegistry::Register<MissionUI>("MissionUI")
        .Field("missionPlace", &MissionUI::missionPlace)
        .Field("missionEntryPrefab", &MissionUI::missionEntryPrefab)
        .Field("addMissionButtonPrefab", &MissionUI::addMissionButtonPrefab)
        .Field("maxMissions", &MissionUI::maxMissions)
        .Handler("CallOpen", &MissionUI::CallOpen)
        .Handler("Close", &MissionUI::Close);

    // Only data is registered, with no method to bind by name, so the claim and switch buttons
    // appear here as references alone.
    TypeRegistry::Register<MissionEntry>("MissionEntry")
        .Field("descText", &MissionEntry::descText)
        .Field("rewardText", &MissionEntry::rewardText)
        .Field("progressText", &MissionEntry::progressText)
        .Field("claimButton", &MissionEntry::claimButton)
        .Field("switchAdButton", &MissionEntry::switchAdButton)
        .Field("background", &MissionEntry::background)
        .Field("rewardImages", &MissionEntry::rewardImages)
        .Field("notCompletedColor", &MissionEntry::notCompletedColor)
        .Field("completedColor", &MissionEntry::completedColor)
        .Field("completedMinHeight", &MissionEntry::completedMinHeight)
        .Field("layoutElement", &MissionEntry::layoutElement)
        .Field("adsPlacementId", &MissionEntry::adsPlacementId);

    // maxMissions is registered here and on MissionUI as two separate members; a value given to
    // one is not passed to the other by this registration.
    TypeRegistry::Register<AdsForMission>("AdsForMission")
        .Field("adsButton", &AdsForMission::adsButton)
        .Field("newMissionText", &AdsForMission::newMissionText)
        .Field("adsPlacementId", &AdsForMission::adsPlacementId)
        .Field("maxMissions", &AdsForMission::maxMissions);

    // The base is named explicitly because the template argument alone does not tell the registry
    // what GameOverState derives from. No other registration in this function names one. The small
    // and full leaderboards are separate fields, so each can refer to its own table.
    TypeRegistry::Register<GameOverState>("GameOverState")
        .Base<AState>()
        .Field("trackManager", &GameOverState::trackManager)
        .Field("canvas", &GameOverState::canvas)
        .Field("gameOverTheme", &GameOverState::gameOverTheme)
        .Field("missionPopup", &GameOverState::missionPopup)
        .Field("miniLeaderboard", &GameOverState::miniLeaderboard)
        .Field("fullLeaderboard", &GameOverState::fullLeaderboard)
        .Field("instanceCOS", &GameOverState::instanceCOS)
        .Field("EndCoinText", &GameOverState::EndCoinText)
        .Field("EndPremiumText", &GameOverState::EndPremiumText)
        .Field("EndPremium2Text", &GameOverState::EndPremium2Text)
        .Field("EndScoreText", &GameOverState::EndScoreText)
        .Field("adsButton", &GameOverState::adsButton)
        .Field("doubledText", &GameOverState::doubledText)
        .Field("avaiableDonutsCountdown", &GameOverState::avaiableDonutsCountdown)
        .Field("runAgainButton", &GameOverState::runAgainButton)
        .Field("adsPlacementId", &GameOverState::adsPlacementId)
        .Handler("OpenLeaderboard", &GameOverState::OpenLeaderboard)
        .Handler("GoToStore", &GameOverState::GoToStore)
        .Handler("GoToFryer", &GameOverState::GoToFryer)
        .Handler("GoToLoadout", &GameOverState::GoToLoadout)
        .Handler("RunAgain", &GameOverState::RunAgain)
        .Handler("ShowAd", &GameOverState::ShowAd)
        .Handler("OpenMissions", &GameOverState::OpenMissions);

    // Names and scores are two separate fields, and nothing in the registration ties their lengths
    // together; an entry added to one list has to be added to the other by hand.
    TypeRegistry::Register<GameOverPreview>("GameOverPreview")
        .Field("trackManager", &GameOverPreview::trackManager)
        .Field("score", &GameOverPreview::score)
        .Field("coins", &GameOverPreview::coins)
        .Field("premiumCandy", &GameOverPreview::premiumCandy)
        .Field("premiumStar", &GameOverPreview::premiumStar)
        .Field("highscoreNames", &GameOverPreview::highscoreNames)
        .Field("highscoreScores", &GameOverPreview::highscoreScores)
        .Field("completeFirstMission", &GameOverPreview::completeFirstMission);

    // Each answer has its own handler, so the button's binding alone decides which one is given.
    TypeRegistry::Register<RateUs>("RateUs")
        .Field("mainRatePanel", &RateUs::mainRatePanel)
        .Handler("Rate", &RateUs::Rate)
        .Handler("Never", &RateUs::Never)
        .Handler("Later", &RateUs::Later);
    TypeRegistry::Register<ShareButton>("ShareButton")
        .Field("trackManager", &ShareButton::trackManager)
        .Field("shareMessage", &ShareButton::shareMessage)
        .Handler("ClickAndShareButton", &ShareButton::ClickAndShareButton);
    // The address is a field and not a constant, so one class can serve several buttons with
    // different targets.
    TypeRegistry::Register<OpenURL>("OpenURL")
        .Field("websiteAddress", &OpenURL::websiteAddress)
        .Handler("OpenURLOnClick", &OpenURL::OpenURLOnClick);
    TypeRegistry::Register<RatePreview>("RatePreview").Field("popup", &RatePreview::popup);
    // ShopUI is listed in this function even though RegisterShopTypes is called above, so a new
    // field or handler for it belongs in this chain. A member named here has to be accessible from
    // this function, or taking its address will not compile.
    TypeRegistry::Register<ShopUI>("ShopUI")
        .Field("isFryerAlternative", &ShopUI::isFryerAlternative)
        .Field("sceneName", &ShopUI::sceneName)
        .Field("consumableDatabase", &ShopUI::consumableDatabase)
        .Field("itemList", &ShopUI::itemList)
        .Field("characterList", &ShopUI::characterList)
        .Field("accessoriesList", &ShopUI::accessoriesList)
        .Field("themeList", &ShopUI::themeList)
        .Field("coinCounter", &ShopUI::coinCounter)
        .Field("premiumCounter", &ShopUI::premiumCounter)
        .Field("premiumCounter2", &ShopUI::premiumCounter2)
        .Field("tutorialGOs", &ShopUI::tutorialGOs)
        .Field("adsButton", &ShopUI::adsButton)
        .Field("adsPlacementId", &ShopUI::adsPlacementId)
        .Field("adsRewarded", &ShopUI::adsRewarded)
        .Handler("ShowCoinVideo", &ShopUI::ShowCoinVideo)
        .Handler("OpenItemList", &ShopUI::OpenItemList)
        .Handler("OpenCharacterList", &ShopUI::OpenCharacterList)
        .Handler("OpenThemeList", &ShopUI::OpenThemeList)
        .Handler("OpenAccessoriesList", &ShopUI::OpenAccessoriesList)
        .Handler("ContinueTutorial", &ShopUI::ContinueTutorial)
        .Handler("ContinueFryerStep2Tutorial", &ShopUI::ContinueFryerStep2Tutorial)
        .Handler("ClosePanelOnOK", &ShopUI::ClosePanelOnOK)
        .Handler("LoadScene", &ShopUI::LoadScene)
        .Handler("CloseScene", &ShopUI::CloseScene)
        .Handler("CompleteShopTutorial", &ShopUI::CompleteShopTutorial)
        .Handler("CompleteFryerTutorial", &ShopUI::CompleteFryerTutorial);
}

}  // namespace game
