#pragma once
// A marker on mug obstacles: knocking the donut down with one counts a flipped mug.
#include "platform/Component.h"

namespace game {

class Mug : public platform::Component {
public:
    bool isMug = true;

protected:
    void Start() override { isMug = true; }
};

}  // namespace game
