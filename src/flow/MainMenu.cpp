/*
 * Passes a scene name on to the scene manager of this object's scene.
 */
#include "flow/MainMenu.h"

#include "platform/GameObject.h"
#include "platform/assets/SceneManager.h"

namespace game {

void MainMenu::LoadScene(const std::string& name) { platform::SceneManager::For(gameObject().scene()).LoadScene(name); }

}  // namespace game
