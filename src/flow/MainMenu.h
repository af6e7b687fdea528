#pragma once
// A button's way to open another scene in place of this one.
#include <string>

#include "platform/Component.h"

namespace game {

class MainMenu : public platform::Component {
public:
    void LoadScene(const std::string& name);
};

}  // namespace game
