/*
 * Moves a list's content by changing its anchoredPosition, with the overflow measured afresh from
 * the two layout rectangles each time. Dragging goes through ScrollBy, which clamps, and also
 * records a velocity; Glide spends that velocity on later frames once the drag has ended.
 * SetVerticalNormalizedPosition works out a target inside the range itself and so does not clamp
 * afterwards.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIKind.h"

namespace platform {
namespace {

struct Overflow {
    UIRect view, content;
    float maxY = 0, offsetY = 0;  // offsetY 0 at the top, maxY at the bottom
    float maxX = 0, offsetX = 0;  // offsetX 0 at the left edge
};

Overflow Measure(const RectTransform& viewport, const RectTransform& content) {
    Overflow o;
    o.view = viewport.GetLocalRect();
    o.content = content.GetLocalRect();
    o.maxY = std::max(0.0f, o.content.height - o.view.height);
    // Layout y grows upwards, so raising the content raises offsetY: with the view's top at 100
    // and the content's at 250, 150 units are scrolled past.
    o.offsetY = o.content.yMax() - o.view.yMax();
    o.maxX = std::max(0.0f, o.content.width - o.view.width);
    o.offsetX = o.view.x - o.content.x;
    return o;
}

}  // namespace

RectTransform* ScrollRect::GetViewport() const {
    if (RectTransform* v = viewport.get()) return v;
    return ui_kind::Find<RectTransform>(gameObject());
}

bool ScrollRect::ClampContent() const {
    RectTransform* c = content.get();
    RectTransform* v = GetViewport();
    if (!c || !v) return false;
    const Overflow o = Measure(*v, *c);
    bool moved = false;
    const float y = std::clamp(o.offsetY, 0.0f, o.maxY);
    // The tolerance keeps rounding noise from counting as a move, which would make Glide drop its
    // velocity.
    if (std::abs(y - o.offsetY) > 1e-4f) {
        c->anchoredPosition.y += y - o.offsetY;
        moved = true;
    }
    const float x = std::clamp(o.offsetX, 0.0f, o.maxX);
    if (std::abs(x - o.offsetX) > 1e-4f) {
        // Moving the content right lowers offsetX, hence the opposite sign to y.
        c->anchoredPosition.x -= x - o.offsetX;
        moved = true;
    }
    return moved;
}

void ScrollRect::ScrollBy(Vector2 delta) {
    RectTransform* c = content.get();
    if (!c) return;
    if (vertical) c->anchoredPosition.y += delta.y;
    if (horizontal) c->anchoredPosition.x += delta.x;
    ClampContent();
}

float ScrollRect::verticalNormalizedPosition() const {
    RectTransform* c = content.get();
    RectTransform* v = GetViewport();
    if (!c || !v) return 1;
    const Overflow o = Measure(*v, *c);
    if (o.maxY <= 0) return 1;
    return std::clamp(1 - o.offsetY / o.maxY, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    RectTransform* c = content.get();
    RectTransform* v = GetViewport();
    // NaN would pass through clamp into the position.
    if (!c || !v || std::isnan(value)) return;
    const Overflow o = Measure(*v, *c);
    const float target = (1 - std::clamp(value, 0.0f, 1.0f)) * o.maxY;
    c->anchoredPosition.y += target - o.offsetY;
    StopMovement();
}

void ScrollRect::DragBy(Vector2 delta, float dt) {
    if (!vertical) delta.y = 0;
    if (!horizontal) delta.x = 0;
    ScrollBy(delta);
    // A step without time keeps the earlier velocity; a motionless one with time sets it to zero.
    if (dt > 0) m_Velocity = delta / dt;
}

void ScrollRect::Glide(float dt) {
    if (m_Dragging || dt <= 0) return;
    if (!inertia || glm::length(m_Velocity) < 1) {
        m_Velocity = {0, 0};
        return;
    }
    RectTransform* c = content.get();
    if (!c) return;
    if (vertical) c->anchoredPosition.y += m_Velocity.y * dt;
    if (horizontal) c->anchoredPosition.x += m_Velocity.x * dt;
    // The power of dt makes the decay independent of the frame rate: at 0.135, half a second
    // leaves about 0.37 of the speed.
    m_Velocity *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    if (ClampContent()) m_Velocity = {0, 0};  // stops at the edge rather than bouncing
}

}  // namespace platform
