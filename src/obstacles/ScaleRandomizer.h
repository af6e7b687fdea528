#pragma once
// Stretches a prop a little on each axis so repeats differ in size and proportion.
#include "platform/Component.h"

namespace game {

class ScaleRandomizer : public platform::Component {
public:
    float rangeMin = 0.9f;
    float rangeMax = 1.1f;

protected:
    void Start() override;
};

}  // namespace game
