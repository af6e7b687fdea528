#pragma once
// Sends a fired item on its way: straight ahead at a constant speed from the moment it exists.
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class Rigidbody;
}

namespace game {

class Mover : public platform::Component {
public:
    platform::Ref<platform::Rigidbody> rb;
    float speed = 0;

protected:
    void Awake() override;
};

}  // namespace game
