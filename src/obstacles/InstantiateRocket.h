#pragma once
// Mounts one of several fired items (a cork, a bottle rocket) on its launcher when the piece is
// placed, so neighbouring launchers fire different things.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class GameObject;
}

namespace game {

class InstantiateRocket : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> rockets;  // templates of the catalogue
    platform::Ref<platform::GameObject> rocketSpawnPoint;

protected:
    void Start() override;
};

}  // namespace game
