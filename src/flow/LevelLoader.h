#pragma once
// A button's way to open another scene in place of this one.
#include <string>

#include "platform/Component.h"

namespace game {

class LevelLoader : public platform::Component {
public:
    void LoadLevel(const std::string& name);
};

}  // namespace game
