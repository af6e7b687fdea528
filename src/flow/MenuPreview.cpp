#include "flow/MenuPreview.h"

#include <string>

#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "meta/LoginRewards.h"
#include "meta/ShopUI.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/assets/SceneManager.h"
#include "platform/ui/Button.h"
#include "profile/ConsumableType.h"
#include "profile/PlayerData.h"
#include "track/SelectDifficulty.h"

namespace game {

void MenuPreview::Start() {
    platform::SceneManager::For(gameObject().scene()).LoadSceneAsync(scene, platform::LoadSceneMode::Additive);
}

void MenuPreview::Update() {
    if (m_Applied) return PressInOverlay();
    // After the game manager has read the profile (it reads the file whenever it is enabled).
    const GameManager* gm = GameManager::instance();
    auto* menu = gm ? dynamic_cast<LoadoutState*>(gm->topState()) : nullptr;
    PlayerData* profile = PlayerData::instance();
    if (!menu || !profile) return;
    m_Applied = true;
    ApplyProfile(*profile);
    // Harmless when the menu has not been shown yet: it rebuilds itself from the profile then.
    menu->Refresh();
    if (LoginRewards* login = menu->loginRewards.get()) login->Hide();
    if (SelectDifficulty* panel = menu->selectDifficulty.get(); panel && chooseDifficulty)
        panel->gameObject().SetActive(true);
    if (!overlay.empty())
        platform::SceneManager::For(gameObject().scene()).LoadSceneAsync(overlay, platform::LoadSceneMode::Additive);
}

void MenuPreview::ApplyProfile(PlayerData& p) const {
    p.tutorialStep1Done = p.tutorialStep2Done = p.tutorialStep3Done = true;
    p.tutorialBonusGiven = true;
    p.hasChosenDifficulty = !chooseDifficulty;
    // Today's login reward already taken, so no popup stands in front of the menu.
    const platform::LocalDateTime now = platform::Clock::Now();
    p.dayOfLastLogin = now.dayOfYear;
    p.weekDayOflastLogin = std::string(now.DayOfWeekName());
    p.yearOfLastLogin = now.year;
    p.loggedToday = true;
    p.coins = coins;
    p.premiumCandy = premiumCandy;
    p.premiumStar = premiumStar;
    p.characters = characters;
    p.characterAccessories = characterAccessories;
    p.usedAccessory = usedAccessory;
    p.consumables[ConsumableType::COIN_MAG] = magnets;
    p.consumables[ConsumableType::EXTRALIFE] = extraLives;
}

void MenuPreview::PressInOverlay() {
    if (m_Pressed || overlay.empty()) return;
    platform::SceneManager* scenes = platform::SceneManager::current();
    if (!scenes || !scenes->IsLoaded(overlay)) return;
    // A shop screen reads the profile file again when it starts, which drops this look's profile.
    if (++m_OverlayFrames < 3) return;
    if (m_OverlayFrames == 3) {
        if (PlayerData* profile = PlayerData::instance()) ApplyProfile(*profile);
        for (const auto& object : gameObject().scene().objects())
            if (auto* screen = object->GetComponent<ShopUI>(); screen && scenes->SceneOf(object.get()) == overlay)
                screen->ClosePanelOnOK();
    }
    if (overlayPress.empty()) return;
    for (const auto& object : gameObject().scene().objects()) {
        if (object->name != overlayPress || !object->activeInHierarchy() || scenes->SceneOf(object.get()) != overlay)
            continue;
        if (auto* button = object->GetComponent<platform::Button>()) {
            m_Pressed = true;
            button->Click();
            return;
        }
    }
}

}  // namespace game
