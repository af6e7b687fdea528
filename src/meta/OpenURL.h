#pragma once
// A button that opens a web address set in the scene.
#include <string>

#include "platform/Component.h"

namespace game {

class OpenURL : public platform::Component {
public:
    std::string websiteAddress;

    void OpenURLOnClick();
};

}  // namespace game
