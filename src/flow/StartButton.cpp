/*
 * Moves a profile still at ftueLevel 0 to 1, saves it and reports the press, so later presses only
 * load the game scene.
 */
#include "flow/StartButton.h"

#include "platform/GameObject.h"
#include "platform/assets/SceneManager.h"
#include "platform/services/Analytics.h"
#include "profile/PlayerData.h"

namespace game {

void StartButton::StartGame() {
    if (PlayerData* data = PlayerData::instance(); data && data->ftueLevel == 0) {
        data->ftueLevel = 1;
        data->Save();
        platform::Analytics::FirstInteraction("start_button_pressed");
    }
    platform::SceneManager::For(gameObject().scene()).LoadScene(k_GameScene);
}

}  // namespace game
