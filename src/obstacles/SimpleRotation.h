#pragma once
// Faces a prop the other way round on half of its placements.
#include "platform/Component.h"

namespace game {

class SimpleRotation : public platform::Component {
public:
    float yAngle = 180;
    int i = 0;

protected:
    void Start() override;
};

}  // namespace game
