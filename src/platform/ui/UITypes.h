#pragma once
// Plain records shared by the UI components: rectangles, text anchors, paddings.
#include <algorithm>

#include "platform/Math.h"

namespace platform {

// An axis-aligned rectangle, origin bottom-left like touches and the GL viewport.
struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    bool Overlaps(const UIRect& o) const { return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax(); }
    UIRect Intersect(const UIRect& o) const {
        const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    UIRect Scaled(float s) const { return {x * s, y * s, width * s, height * s}; }
    constexpr bool operator==(const UIRect&) const = default;
};

// Where text (or a layout group's children) sit inside their rectangle.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// 0 left / 0.5 centre / 1 right, and 1 upper / 0.5 middle / 0 lower.
inline float AnchorX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float AnchorY(TextAnchor a) { return 1.0f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

inline Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace platform
