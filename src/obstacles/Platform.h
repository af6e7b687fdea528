#pragma once
// A marker on pieces the donut can roll over; the platform missions tell blenders apart by the flag.
#include "platform/Component.h"

namespace game {

class Platform : public platform::Component {
public:
    bool isBlenderPlatform = false;
};

}  // namespace game
