#pragma once
// What the keyboard and the gamepad do on one panel: Enter (keypad Enter, pad A) presses its
// default button, Escape (Back, pad B) its cancel button. Only the top-most active panel answers
// (UISystem::Confirm / Cancel), so a popup over a screen takes the keys from the screen below.
//
// Each list is tried in order and the first button usable right now wins: a panel whose best
// choice can be unavailable (a revive the player cannot afford) names the next best after it.
// A panel with nothing usable for a key leaves that key unhandled; panels below never see it.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/UIKind.h"

namespace platform {

class Button;

class PanelKeys : public Component {
public:
    PanelKeys() { AddKindBits(ui_kind::kPanelKeys); }
    std::vector<Ref<Button>> defaultButtons;
    std::vector<Ref<Button>> cancelButtons;

    // The first interactable, active button of the list, or null.
    static Button* FirstUsable(const std::vector<Ref<Button>>& buttons);
};

}  // namespace platform
