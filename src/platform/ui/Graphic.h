#pragma once
// Something the UI draws: a colour, and whether it catches taps (a raycast target). A tap goes
// to the topmost raycast target under the finger and from there up to the first widget that
// handles it, so a caption inside a button still presses the button.
#include "platform/Component.h"
#include "platform/ui/UITypes.h"
#include "platform/ui/UIKind.h"

namespace platform {

class RectTransform;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;

protected:
    Graphic() { AddKindBits(ui_kind::kGraphic); }
};

}  // namespace platform
