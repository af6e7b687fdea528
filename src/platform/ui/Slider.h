#pragma once
// A value between minValue and maxValue, shown by a fill and an optional handle and set by
// pressing or dragging along the track. Every change of value through SetValue (or a finger)
// is reported once on onValueChanged; SetValueWithoutNotify is for code that mirrors state.
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIKind.h"

namespace platform {

class RectTransform;

class Slider : public Selectable {
public:
    Slider() { AddKindBits(ui_kind::kSlider); }
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;    // its anchors follow the value
    Ref<RectTransform> handleRect;  // likewise; its parent is the track
    UIEvent<float> onValueChanged;

    float value() const { return ClampValue(m_Value); }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    // The value under a screen point on the track (a press or a drag of the finger).
    void SetValueFromScreenPoint(Vector2 screen);
    // Moves the fill and the handle to the value (also done each frame by the UI system).
    void UpdateVisuals() const;

private:
    float ClampValue(float v) const;
    float m_Value = 0;
};

}  // namespace platform
