#pragma once
// Engine-internal: how a node's rectangle follows from its parent's. Shared by the on-demand
// queries of RectTransform and the per-frame pass of UISystem so both always agree.
#include "platform/ui/UITypes.h"

namespace platform {

class Canvas;
class RectTransform;
class Transform;

// A node's rectangle in layout space plus the mapping from layout space to canvas units
// (world = offset + scale * layout), which carries the scales of the node and its ancestors.
struct UIFrame {
    UIRect rect;
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
    float canvasScale = 1;  // screen pixels per canvas unit
    const Canvas* canvas = nullptr;

    UIRect ToWorld(const UIRect& r) const;
    UIRect world() const { return ToWorld(rect); }
    UIRect screen() const { return world().Scaled(canvasScale); }
};

struct UILayout {
    static UIFrame RootFrame(const Canvas& canvas);
    // The frame of `child` given its parent's; the parent's group must have arranged it.
    static UIFrame ChildFrame(const UIFrame& parent, const Transform& parentNode, const Transform& child);
    // Walks up to the root canvas (or the screen, for a node outside any canvas).
    static UIFrame Resolve(const Transform& node);
    // Lets the live layout group of `node`, if any, place its children.
    static void ArrangeChildren(const Transform& node, const UIRect& rect);
    // The rectangle of `rt` from its own fields inside `parent` (no layout group involved).
    static UIRect AnchoredRect(const RectTransform& rt, const UIRect& parent);
    // Whether the parent's layout group placed `rt` in its last arrangement.
    static bool HasSlot(const RectTransform& rt, const Transform& parentNode);
};

}  // namespace platform
