/*
 * Picks the colour and the graphic with which a widget shows its state.
 */
#include "platform/ui/Selectable.h"

#include "platform/GameObject.h"
#include "platform/ui/UIKind.h"

namespace platform {

Color Selectable::currentTint() const {
    // Disabled outranks a press still being held.
    if (!interactable) return disabledColor;
    return m_Pressed ? pressedColor : normalColor;
}

Graphic* Selectable::GetTargetGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return ui_kind::Find<Graphic>(gameObject());
}

}  // namespace platform
