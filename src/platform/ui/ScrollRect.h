#pragma once
// A scroll list: `content` moves inside `viewport` (this node when unset), clipped to it.
// A finger drag scrolls it; when the finger lifts, it glides on and slows down. Content
// never leaves the viewport's edges, and content shorter than the viewport sits at the top.
#include "platform/Component.h"
#include "platform/ui/UITypes.h"
#include "platform/ui/UIKind.h"

namespace platform {

class RectTransform;

class ScrollRect : public Component {
public:
    ScrollRect() { AddKindBits(ui_kind::kScrollRect); }
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool vertical = true;
    bool horizontal = false;
    bool clipContent = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of the speed left after one second
    float scrollSensitivity = 60;     // canvas units per mouse-wheel step

    // 1 at the top, 0 at the bottom (1 when nothing overflows).
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    Vector2 velocity() const { return m_Velocity; }
    void StopMovement() { m_Velocity = {0, 0}; }

    // Moves the content by a delta in canvas units (positive y shows what lies below).
    void ScrollBy(Vector2 delta);
    // Keeps the content inside the viewport; true when it had to be moved back.
    bool ClampContent() const;

    RectTransform* GetViewport() const;

private:
    friend class UISystem;
    void BeginDrag() {
        m_Dragging = true;
        m_Velocity = {0, 0};
    }
    void DragBy(Vector2 delta, float dt);
    void EndDrag() { m_Dragging = false; }
    void Glide(float dt);

    Vector2 m_Velocity{0, 0};
    bool m_Dragging = false;
};

}  // namespace platform
