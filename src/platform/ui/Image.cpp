/*
 * Cuts an image's rectangle and its texture coordinates by the same fraction, so a partial fill
 * crops the picture instead of squeezing it.
 */
#include "platform/ui/Image.h"

#include <algorithm>

namespace platform {

void Image::FilledRect(const UIRect& rect, UIRect& visible, Vector4& uv) const {
    visible = rect;
    uv = {0, 0, 1, 1};
    if (type != Type::Filled) return;
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    const bool fromFar = fillOrigin == 1;
    if (fillMethod == FillMethod::Horizontal) {
        visible.width = rect.width * f;
        // Filling 0.25 of a 200 wide rectangle at x 0 from the far side gives width 50, x 150 and
        // u from 0.75 to 1.
        if (fromFar) {
            visible.x = rect.xMax() - visible.width;
            uv.x = 1 - f;
        } else {
            uv.z = f;
        }
    } else {
        visible.height = rect.height * f;
        if (fromFar) {
            visible.y = rect.yMax() - visible.height;
            uv.y = 1 - f;
        } else {
            uv.w = f;
        }
    }
}

}  // namespace platform
