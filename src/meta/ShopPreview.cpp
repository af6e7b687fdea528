#include "meta/ShopPreview.h"

#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "meta/ShopList.h"
#include "meta/ShopUI.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/assets/SceneManager.h"
#include "profile/ConsumableType.h"
#include "profile/PlayerData.h"

namespace game {

void ShopPreview::Update() {
    platform::SceneManager& scenes = platform::SceneManager::For(gameObject().scene());
    if (m_Step == 0) {
        // Over the menu, as the menu's shop button opens it.
        const GameManager* gm = GameManager::instance();
        if (!gm || !dynamic_cast<LoadoutState*>(gm->topState()) || !PlayerData::instance()) return;
        scenes.LoadSceneAsync(scene, platform::LoadSceneMode::Additive);
        m_Step = 1;
        return;
    }
    if (m_Step != 1) return;
    ShopUI* shop = nullptr;
    for (const auto& object : gameObject().scene().objects())
        if (auto* found = object->GetComponent<ShopUI>(); found && !object->destroyPending()) shop = found;
    PlayerData* profile = PlayerData::instance();
    // The screen read the profile when it started; the purse is set after that.
    if (!shop || !shop->openList() || !profile) return;
    m_Step = 2;
    profile->coins = coins;
    profile->premiumCandy = premiumCandy;
    profile->premiumStar = premiumStar;
    profile->characters = characters;
    profile->characterAccessories = characterAccessories;
    profile->consumables[ConsumableType::COIN_MAG] = magnets;
    profile->tutorialStep2Done = true;
    shop->ClosePanelOnOK();
    // Opening a tab populates it again, now with the purse above.
    switch (tab) {
        case 1: shop->OpenCharacterList(); break;
        case 2: shop->OpenAccessoriesList(); break;
        case 3: shop->OpenThemeList(); break;
        default: shop->OpenItemList(); break;
    }
}

}  // namespace game
