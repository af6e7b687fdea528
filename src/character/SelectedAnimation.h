#pragma once
// The same draw as RandomAnimation, under the name the menu's animation graphs use for it.
#include "character/RandomAnimation.h"

namespace game {

class SelectedAnimation : public RandomAnimation {
protected:
    const char* Name() const override;
};

}  // namespace game
