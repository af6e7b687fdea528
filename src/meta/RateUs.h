#pragma once
// The rating popup's three answers: rate the game (its store page opens, and the menu stops
// asking), never (the menu stops asking), or later (the popup may come again). The menu decides
// when the popup shows.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

namespace game {

class RateUs : public platform::Component {
public:
    platform::Ref<platform::GameObject> mainRatePanel;

    void Rate();
    void Never();
    void Later();

private:
    // The choice outlives the session; a profile that is not there yet is a start-up fault, not
    // a reason to keep the popup up.
    static void Remember(bool rated);
    void Hide();
};

}  // namespace game
