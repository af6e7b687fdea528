/*
 * Turns the current screen size into a canvas scale and a rectangle in canvas units, recomputed on
 * each call so a resized window needs no notification. The rectangle is the screen divided by the
 * scale, so the two always agree. Enabling and disabling keep the scene's UISystem list of
 * canvases up to date.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/ui/UISystem.h"

namespace platform {

float Canvas::GetScaleFactor() const {
    const float w = static_cast<float>(Input::screenWidth());
    const float h = static_cast<float>(Input::screenHeight());
    float s = 1;
    if (scaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (w > 0 && h > 0 && referenceResolution.x > 0 && referenceResolution.y > 0) {
        const float sx = w / referenceResolution.x;
        const float sy = h / referenceResolution.y;
        switch (screenMatchMode) {
            // For a 1920x1080 screen and a 1080x1920 reference, sx is about 1.78 and sy 0.5625;
            // Expand takes 0.5625, giving a canvas about 3413 by 1920 units.
            case MatchMode::Expand: s = std::min(sx, sy); break;
            case MatchMode::Shrink: s = std::max(sx, sy); break;
            case MatchMode::MatchWidthOrHeight: {
                // Blending in log space keeps the result symmetric for 16:9 and 9:16.
                const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
                s = std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
                break;
            }
        }
    }
    // A zero, negative or non-finite scale becomes 1, because size() divides by it.
    return std::isfinite(s) && s > 0 ? s : 1.0f;
}

Vector2 Canvas::size() const {
    const float s = GetScaleFactor();
    return {static_cast<float>(Input::screenWidth()) / s, static_cast<float>(Input::screenHeight()) / s};
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas does not find itself.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (ui_kind::Find<Canvas>(t->gameObject())) return false;
    return true;
}

void Canvas::OnEnable() { UISystem::For(gameObject().scene()).AddCanvas(this); }

void Canvas::OnDisable() {
    // During scene teardown the system may already be gone; never create one here.
    if (auto* ui = gameObject().scene().GetSystem<UISystem>()) ui->RemoveCanvas(this);
}

}  // namespace platform
