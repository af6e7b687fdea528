/*
 * Keeps a number in range and maps it to and from a position on the track. A screen point becomes
 * a fraction from 0 to 1, then a value for SetValue, which stores it, moves the fill and handle,
 * and only then notifies. Reads go through value(), which clamps again, so changed limits take
 * effect at once.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIKind.h"

namespace platform {

float Slider::ClampValue(float v) const {
    // The limits may be given in reverse, while std::clamp needs lo not above hi.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
    if (std::isnan(v)) return;  // a broken number must not poison the setting it controls
    m_Value = ClampValue(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    // Both sides are compared after clamping, so setting 5 on a slider already at its maximum of 1
    // reports nothing.
    const float before = value();
    SetValueWithoutNotify(v);
    const float after = value();
    if (after != before) onValueChanged.Invoke(after);
}

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    if (range == 0) return 0;
    // Reversed limits work too: from 10 to 0, a value of 7 gives -3 / -10 = 0.3.
    return std::clamp((value() - minValue) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    if (std::isnan(n)) return;
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::SetValueFromScreenPoint(Vector2 screen) {
    const RectTransform* track = nullptr;
    // Anchors are fractions of the parent, so measuring along the handle's parent brings the
    // handle to the finger.
    if (RectTransform* h = handleRect.get(); h && h->transform().parent())
        track = ui_kind::Find<RectTransform>(h->transform().parent()->gameObject());
    if (RectTransform* f = fillRect.get(); !track && f && f->transform().parent())
        track = ui_kind::Find<RectTransform>(f->transform().parent()->gameObject());
    if (!track) track = ui_kind::Find<RectTransform>(gameObject());
    if (!track) return;
    const UIRect r = track->GetScreenRect();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const float length = horizontal ? r.width : r.height;
    if (length <= 0) return;
    float n = horizontal ? (screen.x - r.x) / length : (screen.y - r.y) / length;
    // A press at x 150 on a track from 100 to 300 gives 0.25, or 0.75 from right to left.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::UpdateVisuals() const {
    const float n = normalizedValue();
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin = {0, 0};
        fill->anchorMax = {1, 1};
        // At 0.25 the fill spans 0 to 0.25 of its parent, or 0.75 to 1 when reversed.
        if (reverse)
            fill->anchorMin[axis] = 1 - n;
        else
            fill->anchorMax[axis] = n;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = {0, 0};
        handle->anchorMax = {1, 1};
        handle->anchorMin[axis] = handle->anchorMax[axis] = reverse ? 1 - n : n;
    }
}

}  // namespace platform
