/*
 * Finds the RectTransform on the graphic's own node afresh at each call.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/UIKind.h"

namespace platform {

RectTransform* Graphic::rectTransform() const { return ui_kind::Find<RectTransform>(gameObject()); }

}  // namespace platform
