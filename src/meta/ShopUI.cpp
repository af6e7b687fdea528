#include "meta/ShopUI.h"

#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/assets/SceneManager.h"
#include "profile/PlayerData.h"

namespace game {

using platform::Log;

void ShopUI::LoadScene(const std::string& scene) {
    platform::SceneManager::For(gameObject().scene()).LoadSceneAsync(scene, platform::LoadSceneMode::Single);
    sceneName = scene;
    Log::Info(std::string("loaded scene ").append(scene));
}

void ShopUI::CloseScene() {
    const std::string name = isFryerAlternative ? k_FryerSceneName : k_ShopSceneName;
    platform::SceneManager::For(gameObject().scene()).UnloadSceneAsync(name);
    sceneName = name;
    // The balances and possessions may have changed while the screen was up.
    if (const GameManager* manager = GameManager::instance())
        if (auto* menu = dynamic_cast<LoadoutState*>(manager->topState())) menu->Refresh();
    Log::Info(std::string("closed scene ").append(name));
}

void ShopUI::CompleteShopTutorial() {
    PlayerData* profile = PlayerData::instance();
    if (!profile) return;
    if (isFryerAlternative) profile->tutorialStep3Done = true;
    else profile->tutorialStep2Done = true;
    profile->Save();
}

void ShopUI::CompleteFryerTutorial() { CompleteShopTutorial(); }

}  // namespace game
