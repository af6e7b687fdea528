#pragma once
// Shows the rating popup on the first frame of a scene that shows it on its own (its preview
// scene), as the menu would when it decides to ask.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

namespace game {

class RatePreview : public platform::Component {
public:
    platform::Ref<platform::GameObject> popup;

protected:
    void Start() override;
};

}  // namespace game
