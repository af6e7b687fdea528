#pragma once
// A bouncing bumper (a sponge, a silicone spatula): a shove in a random diagonal when the piece is
// placed, then a softer shove on a steady, slightly varied beat so it keeps wandering the lanes.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace platform {
class Rigidbody;
}

namespace game {

class BumperMovement : public platform::Component {
public:
    float minStartForce = 300;
    float maxStartForce = 600;
    float minRepeatForce = 200;
    float maxRepeatForce = 300;
    float repeatForceIntervals = 5;
    float maxForceDelay = 1;
    platform::Ref<platform::Rigidbody> rigidBody;

    // A push (+-a, 0, +-b) with a and b drawn from [min, max) and each sign an even chance.
    static platform::Vector3 DrawForce(float min, float max);

protected:
    void Start() override;

private:
    platform::Routine Repeat(float firstWait, float period);
    void Push(float min, float max);
};

}  // namespace game
