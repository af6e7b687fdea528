/*
 * Runs the shop screen: it starts the catalogue loads, keeps one list on show, mirrors the
 * balances, steps through the tutorial panels and offers a rewarded advert. Start must create the
 * profile first, since the tutorial test and the lists read it. Tab changes go through SwitchTo,
 * which keeps m_OpenList in step with what is visible. The same class serves the upgrade shop,
 * where isFryerAlternative selects the other scene name and tutorial flag.
 */
#include "meta/ShopUI.h"

#include <string>

#include "character/CharacterDatabase.h"
#include "character/ThemeDatabase.h"
#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "meta/ShopAccessoriesList.h"
#include "meta/ShopCharacterList.h"
#include "meta/ShopItemList.h"
#include "meta/ShopThemeList.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/assets/Assets.h"
#include "platform/assets/SceneManager.h"
#include "platform/services/Analytics.h"
#include "platform/services/AdSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "powerups/ConsumableDatabase.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

namespace {

// `shown` starts at -1 in the screen, so a balance of 0 is still written the first time. Without a
// label `shown` is left alone, and the number is written once a label is there.
void ShowBalance(const platform::Ref<platform::Text>& label, int balance, int& shown) {
    platform::Text* text = label.get();
    if (!text || balance == shown) return;
    shown = balance;
    text->text = std::to_string(balance);
}

}  // namespace

void ShopUI::Start() {
    PlayerData::Create();
    // This routine reads the screen's members, so it runs on the component; the two database loads
    // below need nothing from the screen and go to the persistent runner.
    StartRoutine(LoadConsumables());
    // Usually loaded by the game already; starting them again then does nothing.
    platform::RoutineRunner::StartPersistent(CharacterDatabase::LoadDatabase());
    platform::RoutineRunner::StartPersistent(ThemeDatabase::LoadDatabase());
    platform::Analytics::StoreOpened("soft");
    // Every list starts hidden; the power-ups are the first shown.
    for (ShopList* list : {static_cast<ShopList*>(itemList.get()), static_cast<ShopList*>(characterList.get()),
                           static_cast<ShopList*>(accessoriesList.get()), static_cast<ShopList*>(themeList.get())})
        if (list) list->Close();
    SwitchTo(itemList.get());
    ShowTutorialPanel(0, !TutorialDone());
    SetUpCoinAd();
}

// The gate's callbacks capture this screen, so it is closed before the screen goes away.
void ShopUI::OnDestroy() { m_CoinAd.Close(); }

void ShopUI::SetUpCoinAd() {
    // The button stays off until the gate reports an advert. Both callbacks are set before SetUp
    // so that an early report finds them in place.
    if (platform::Button* button = adsButton.get()) button->interactable = false;
    m_CoinAd.onReward = [this] { PayCoinVideo(); };
    m_CoinAd.onReadyChanged = [this](bool ready) {
        if (platform::Button* button = adsButton.get()) button->interactable = ready;
    };
    RewardedAdGate::Config config;
    config.adsPlacementId = adsPlacementId;
    config.adUnitId = std::string(platform::kAdSettings.coinsUnitId);
    config.adsRewarded = adsRewarded;
    // The offer can be taken again and again: a fresh advert is readied after each one.
    config.pollInterval = 1.0f;
    m_CoinAd.SetUp(*this, std::move(config));
}

void ShopUI::ShowCoinVideo() { m_CoinAd.ShowRewardedAd(); }

// The reward is saved as soon as it is credited; without a profile nothing is paid.
void ShopUI::PayCoinVideo() {
    PlayerData* profile = PlayerData::instance();
    if (!profile) return;
    // The rows keep their state until their list is opened again; the balance shows at once.
    profile->coins += k_AdRewardCoins;
    profile->Save();
}

void ShopUI::Update() {
    const PlayerData* profile = PlayerData::instance();
    if (!profile) return;
    ShowBalance(coinCounter, profile->coins, m_ShownBalances[0]);
    ShowBalance(premiumCounter, profile->premiumCandy, m_ShownBalances[1]);
    ShowBalance(premiumCounter2, profile->premiumStar, m_ShownBalances[2]);
}

// Ends at once when a catalogue is already present or no asset is assigned.
platform::Routine ShopUI::LoadConsumables() {
    if (ConsumableDatabase::consumablesDict() || consumableDatabase.empty()) co_return;
    const platform::AsyncOperation op = platform::Assets::LoadAssetAsync(consumableDatabase);
    co_await op.Wait();
    ConsumableDatabase* catalogue = op.Result<ConsumableDatabase>();
    if (!catalogue) {
        Log::Warning(Log::Format("Unable to load consumable {0}.", consumableDatabase.key));
        co_return;
    }
    // The player may have changed tabs during the wait, so the list is populated only if it is
    // still the one on show.
    catalogue->Load();
    // The power-up list opened before its catalogue was there.
    if (ShopList* open = m_OpenList.get(); open && open == itemList.get()) open->Populate();
}

// Choosing the tab already on show closes and reopens it, which populates it again. A null list
// leaves the screen with no open list.
void ShopUI::SwitchTo(ShopList* list) {
    if (ShopList* open = m_OpenList.get()) open->Close();
    m_OpenList = list;
    if (list) list->Open();
}

void ShopUI::OpenItemList() { SwitchTo(itemList.get()); }
void ShopUI::OpenCharacterList() { SwitchTo(characterList.get()); }
void ShopUI::OpenThemeList() { SwitchTo(themeList.get()); }
void ShopUI::OpenAccessoriesList() { SwitchTo(accessoriesList.get()); }

// Without a profile the tutorial counts as done, so no panel appears.
bool ShopUI::TutorialDone() const {
    const PlayerData* profile = PlayerData::instance();
    if (!profile) return true;
    return isFryerAlternative ? profile->tutorialStep3Done : profile->tutorialStep2Done;
}

// An index outside the list is ignored, which lets the chain run past its end: with three panels,
// continuing from index 2 hides the last one and shows nothing for index 3.
void ShopUI::ShowTutorialPanel(int index, bool shown) const {
    if (index < 0 || static_cast<std::size_t>(index) >= tutorialGOs.size()) return;
    if (platform::GameObject* panel = tutorialGOs[static_cast<std::size_t>(index)].get()) panel->SetActive(shown);
}

void ShopUI::ContinueTutorial() {
    ShowTutorialPanel(tutCompletedIndex, false);
    ++tutCompletedIndex;
    ShowTutorialPanel(tutCompletedIndex, true);
}

// The guard belongs to this screen object and is not saved, so a newly loaded screen starts with
// it unset.
void ShopUI::ContinueFryerStep2Tutorial() {
    if (step2Completed) return;
    ContinueTutorial();
    step2Completed = true;
}

// The index does not move, so a later ContinueTutorial still goes on to the next panel.
void ShopUI::ClosePanelOnOK() { ShowTutorialPanel(tutCompletedIndex, false); }

void ShopUI::LoadScene(const std::string& scene) {
    platform::SceneManager::For(gameObject().scene()).LoadSceneAsync(scene, platform::LoadSceneMode::Single);
    sceneName = scene;
    Log::Info(std::string("loaded scene ").append(scene));
}

void ShopUI::CloseScene() {
    // The name follows from the flag and not from the scene this object sits in, so the two have
    // to agree.
    const std::string name = isFryerAlternative ? k_FryerSceneName : k_ShopSceneName;
    platform::SceneManager::For(gameObject().scene()).UnloadSceneAsync(name);
    sceneName = name;
    // The balances and possessions may have changed while the screen was up.
    if (const GameManager* manager = GameManager::instance())
        if (auto* menu = dynamic_cast<LoadoutState*>(manager->topState())) menu->Refresh();
    Log::Info(std::string("closed scene ").append(name));
}

// The fryer keeps its panel: an upgrade has just advanced the chain, and the panel it brought up
// should stay readable.
void ShopUI::CompleteShopTutorial() {
    SaveTutorialDone();
    if (!isFryerAlternative) ShowTutorialPanel(tutCompletedIndex, false);
}

void ShopUI::CompleteFryerTutorial() { SaveTutorialDone(); }

void ShopUI::SaveTutorialDone() {
    PlayerData* profile = PlayerData::instance();
    if (!profile) return;
    if (isFryerAlternative) profile->tutorialStep3Done = true;
    else profile->tutorialStep2Done = true;
    profile->Save();
}

}  // namespace game
