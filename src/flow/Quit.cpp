/*
 * Asks the scene manager to quit, then logs it.
 */
#include "flow/Quit.h"

#include "platform/Log.h"
#include "platform/assets/SceneManager.h"

namespace game {

void Quit::Quitter() {
    platform::SceneManager::Quit();
    platform::Log::Info("Quitting Application");
}

}  // namespace game
