#include "flow/MenuPreview.h"

#include <string>

#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "meta/LoginRewards.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/assets/SceneManager.h"
#include "profile/ConsumableType.h"
#include "profile/PlayerData.h"
#include "track/SelectDifficulty.h"

namespace game {

void MenuPreview::Start() {
    platform::SceneManager::For(gameObject().scene()).LoadSceneAsync(scene, platform::LoadSceneMode::Additive);
}

void MenuPreview::Update() {
    if (m_Applied) return;
    // After the game manager has read the profile (it reads the file whenever it is enabled).
    const GameManager* gm = GameManager::instance();
    auto* menu = gm ? dynamic_cast<LoadoutState*>(gm->topState()) : nullptr;
    PlayerData* profile = PlayerData::instance();
    if (!menu || !profile) return;
    m_Applied = true;
    profile->tutorialStep1Done = profile->tutorialStep2Done = profile->tutorialStep3Done = true;
    profile->hasChosenDifficulty = !chooseDifficulty;
    // Today's login reward already taken, so no popup stands in front of the menu.
    const platform::LocalDateTime now = platform::Clock::Now();
    profile->dayOfLastLogin = now.dayOfYear;
    profile->weekDayOflastLogin = std::string(now.DayOfWeekName());
    profile->yearOfLastLogin = now.year;
    profile->loggedToday = true;
    profile->coins = coins;
    profile->premiumCandy = premiumCandy;
    profile->premiumStar = premiumStar;
    profile->characters = characters;
    profile->characterAccessories = characterAccessories;
    profile->usedAccessory = usedAccessory;
    profile->consumables[ConsumableType::COIN_MAG] = magnets;
    profile->consumables[ConsumableType::EXTRALIFE] = extraLives;
    // Harmless when the menu has not been shown yet: it rebuilds itself from the profile then.
    menu->Refresh();
    if (LoginRewards* login = menu->loginRewards.get()) login->Hide();
    if (SelectDifficulty* panel = menu->selectDifficulty.get(); panel && chooseDifficulty)
        panel->gameObject().SetActive(true);
}

}  // namespace game
