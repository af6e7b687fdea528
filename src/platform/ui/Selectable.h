#pragma once
// Base of the widgets a finger can press: the interactable flag and the tint of the target
// graphic for the normal, pressed and disabled looks.
#include "platform/ui/Graphic.h"
#include "platform/ui/UIKind.h"

namespace platform {

class Selectable : public Component {
public:
    bool interactable = true;
    // Tinted by the state colours; when unset, the Graphic on this object.
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Usable now: interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    bool isPressed() const { return m_Pressed; }
    Color currentTint() const;
    Graphic* GetTargetGraphic() const;

protected:
    Selectable() { AddKindBits(ui_kind::kSelectable); }
    void OnDisable() override { m_Pressed = false; }

private:
    friend class UISystem;
    bool m_Pressed = false;
};

}  // namespace platform
