#pragma once
// The screen controller of the shop ("shop") and, with isFryerAlternative set, of the upgrade
// shop ("fryer"). Both open as scenes over the game scene; closing one unloads it and has the
// menu below show what the player now owns.
#include <string>
#include <vector>

#include "meta/ShopAccessoriesList.h"
#include "meta/ShopCharacterList.h"
#include "meta/ShopItemList.h"
#include "meta/ShopThemeList.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/content/Reflection.h"
#include "services/RewardedAdGate.h"

namespace platform {
class Button;
class GameObject;
class Text;
}  // namespace platform

namespace game {

class ShopUI : public platform::Component {
public:
    static constexpr const char* k_ShopSceneName = "shop";
    static constexpr const char* k_FryerSceneName = "fryer";

    bool isFryerAlternative = false;
    // The scene this screen last loaded or closed.
    std::string sceneName;

    // The power-up catalogue, loaded when the screen starts unless a screen before it did.
    platform::AssetRef consumableDatabase;
    platform::Ref<ShopItemList> itemList;
    platform::Ref<ShopCharacterList> characterList;
    platform::Ref<ShopAccessoriesList> accessoriesList;
    platform::Ref<ShopThemeList> themeList;
    // Balances of sprinkles, candies and stars.
    platform::Ref<platform::Text> coinCounter;
    platform::Ref<platform::Text> premiumCounter;
    platform::Ref<platform::Text> premiumCounter2;
    // The tutorial's panels in the order they are shown.
    std::vector<platform::Ref<platform::GameObject>> tutorialGOs;
    int tutCompletedIndex = 0;
    bool step2Completed = false;

    // The free-sprinkles video: its button is usable only while an advert is ready.
    static constexpr int k_AdRewardCoins = 100;
    platform::Ref<platform::Button> adsButton;
    std::string adsPlacementId = "coinVideo";
    bool adsRewarded = true;
    // The button's handler: plays the video; a video watched to the end pays k_AdRewardCoins.
    void ShowCoinVideo();
    const RewardedAdGate& coinAd() const { return m_CoinAd; }

    // Each closes the list on show and opens its own.
    void OpenItemList();
    void OpenCharacterList();
    void OpenThemeList();
    void OpenAccessoriesList();
    ShopList* openList() const { return m_OpenList.get(); }

    // The tutorial chain: the next panel; the fryer's second step (once only); the panel on show
    // closed by its OK.
    void ContinueTutorial();
    void ContinueFryerStep2Tutorial();
    void ClosePanelOnOK();

    // Loads `scene` in place of every loaded scene.
    void LoadScene(const std::string& scene);
    // Unloads this screen's own scene and refreshes the menu when it is the state on top.
    void CloseScene();
    // The menu's tutorial step of this screen is done (the shop's, or the fryer's with
    // isFryerAlternative), saved at once.
    void CompleteShopTutorial();
    void CompleteFryerTutorial();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::Routine LoadConsumables();
    void SwitchTo(ShopList* list);
    void ShowTutorialPanel(int index, bool shown) const;
    bool TutorialDone() const;
    // Sets this screen's tutorial flag in the profile and saves.
    void SaveTutorialDone();

    void SetUpCoinAd();
    void PayCoinVideo();

    platform::Ref<ShopList> m_OpenList;
    RewardedAdGate m_CoinAd;
    // The balances last written to the labels: a label is only rebuilt when its number changed.
    int m_ShownBalances[3] = {-1, -1, -1};
};

}  // namespace game
