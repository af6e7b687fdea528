#pragma once
// Keeps a part (a launcher's barrel, a moka pot's spout) turned towards a target node.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace platform {
class GameObject;
}

namespace game {

class LookAtTarget : public platform::Component {
public:
    platform::Ref<platform::GameObject> targetTransform;
    platform::Ref<platform::GameObject> thisTransform;

    // The rotation whose forward is `direction` with the world up as up; identity for no direction.
    static platform::Quaternion LookRotation(const platform::Vector3& direction);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace game
