/*
 * Gates the click event on the button being interactable and finds its picture by a checked cast
 * of the target graphic.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Image.h"

namespace platform {

void Button::Click() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

Image* Button::image() const { return dynamic_cast<Image*>(GetTargetGraphic()); }

}  // namespace platform
