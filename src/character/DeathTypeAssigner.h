#pragma once
// A marker for hazards that carry no obstacle component (a hob fire, a pit): the danger type that
// picks the donut's hit animation, and the sprinkles paid when the donut throws it away.
#include "platform/Component.h"

namespace game {

class DeathTypeAssigner : public platform::Component {
public:
    int IDDangerType = 0;
    int hitScore = 1;
};

}  // namespace game
