/*
 * Replaces the current scene, using the scene manager that belongs to this component's scene.
 */
#include "flow/LevelLoader.h"

#include "platform/GameObject.h"
#include "platform/assets/SceneManager.h"

namespace game {

void LevelLoader::LoadLevel(const std::string& name) {
    platform::SceneManager::For(gameObject().scene()).LoadScene(name);
}

}  // namespace game
