/*
 * Looks up the graphic's rectangle on each call instead of keeping a pointer.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/RectTransform.h"

namespace platform {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

}  // namespace platform
