/*
 * Chooses the button a key presses by walking the list in order, passing over null references and
 * buttons that are not interactable.
 */
#include "platform/ui/PanelKeys.h"

#include "platform/ui/Button.h"

namespace platform {

Button* PanelKeys::FirstUsable(const std::vector<Ref<Button>>& buttons) {
    for (const Ref<Button>& ref : buttons)
        if (Button* b = ref.get(); b && b->IsInteractable()) return b;
    return nullptr;
}

}  // namespace platform
