#pragma once
// Turns a prop to a random heading about the vertical, so repeated props do not line up.
#include "platform/Component.h"

namespace game {

class RandomYRotator : public platform::Component {
public:
    float minY = 0;
    float maxY = 360;

protected:
    void Start() override;
};

}  // namespace game
