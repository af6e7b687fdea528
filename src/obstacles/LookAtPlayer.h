#pragma once
// Turns its node towards the donut at a limited rate, so a turret's aim lags a lane change.
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class Transform;
}

namespace game {

class LookAtPlayer : public platform::Component {
public:
    float speed = 1;  // radians per second
    bool activated = false;
    platform::Ref<platform::GameObject> playerTrasform;  // the object tagged "Player"

    // One frame's turn: the forward direction swings towards the target by at most maxRadians.
    static platform::Vector3 TurnTowards(const platform::Vector3& forward, const platform::Vector3& target,
                                         float maxRadians);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace game
