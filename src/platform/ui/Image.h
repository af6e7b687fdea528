#pragma once
// A picture or a plain panel. `sprite` is an asset key the renderer resolves; an empty key
// draws a solid rectangle in `color` (with rounded corners when `cornerRadius` > 0).
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/UIKind.h"

namespace platform {

class Image : public Graphic {
public:
    Image() { AddKindBits(ui_kind::kImage); }
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;    // 0 fills from the left (bottom), 1 from the right (top)
    float fillAmount = 1;  // Filled only, 0..1
    bool preserveAspect = false;
    float cornerRadius = 0;  // canvas units

    // The visible part of `rect` and its texture coordinates (u0, v0, u1, v1) after filling.
    void FilledRect(const UIRect& rect, UIRect& visible, Vector4& uv) const;
};

}  // namespace platform
