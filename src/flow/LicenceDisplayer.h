#pragma once
// The first-run agreement popup: shown on every start until the player accepts it.
#include "platform/Component.h"

namespace game {

class LicenceDisplayer : public platform::Component {
public:
    void Start() override;

    void Accepted();
    // Refusing the agreement ends the application.
    void Refuse();
    // Hides the popup for now without recording anything.
    void Close();
};

}  // namespace game
