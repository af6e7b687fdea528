#pragma once
// Shows a decoration or hazard part on some placements only, so repeated pieces differ.
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class GameObject;
}

namespace game {

class RandomGODisabler : public platform::Component {
public:
    platform::Ref<platform::GameObject> GOToDisable;
    int disableChance = 50;
    int randomN = 0;

protected:
    void Start() override;
};

}  // namespace game
