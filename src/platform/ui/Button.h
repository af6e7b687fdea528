#pragma once
// A pressable button. A tap that starts and ends on it, without wandering off, fires onClick
// once when the finger lifts.
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIKind.h"

namespace platform {

class Image;

class Button : public Selectable {
public:
    Button() { AddKindBits(ui_kind::kButton); }
    UIEvent<> onClick;

    // What a completed tap does (bots and tests press buttons through here): nothing unless
    // the button is interactable and active.
    void Click();
    // The button's picture, for swapping its sprite; null when its graphic is not an image.
    Image* image() const;
};

}  // namespace platform
