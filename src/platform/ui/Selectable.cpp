/*
 * Picks the tint, with disabled winning over pressed, and the graphic it belongs to, falling back
 * to this object's own.
 */
#include "platform/ui/Selectable.h"

#include "platform/GameObject.h"

namespace platform {

Color Selectable::currentTint() const {
    if (!interactable) return disabledColor;
    return m_Pressed ? pressedColor : normalColor;
}

Graphic* Selectable::GetTargetGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

}  // namespace platform
