#pragma once
// A button that ends the application.
#include "platform/Component.h"

namespace game {

class Quit : public platform::Component {
public:
    void Quitter();
};

}  // namespace game
